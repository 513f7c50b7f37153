#pragma once
// An ini file held in memory: the constructor reads the whole file (a missing file gives an
// empty object), the Write* calls change only the memory copy, and UpdateFile writes the whole
// content back.
//
// Text form written: "[Section]" on its own line, then one "Key=Value" line per key with no
// blanks around "=", and one empty line between two sections. Sections and keys keep the order
// of the file read; new ones are appended at the end of the file or of their section. Lines this
// class does not understand (comments, lines without "=") stay where they were and are written
// back unchanged; empty lines are not kept, the writer puts its own between sections.
//
// Line ends: LF, CR LF and a lone CR all end a line. A save writes the line end that first ended
// a line in the file read (LF for a new file or one of a single line), so a file keeps its style.
// A UTF-8 byte-order mark at the start of the file is not part of the first line; a file read
// with one is saved with one. Loading takes time in step with the file's size.
//
// Section and key names are compared without regard to ASCII letter case, so a hand-edited
// "[window]" or "left=" still counts; the spelling already in the file is kept when such a key
// is written. Blanks inside a key ("NodeHeight_Pin1:  AN") are part of it; blanks around a key
// or a value in the file are not.
//
// Reading rules:
//   ReadString  - the default only when the key is missing (an empty value reads as "").
//   ReadInteger - the default when the key is missing or its text is not a decimal 32-bit
//                 integer (an optional sign and digits only).
//   ReadBool    - the default when the key is missing or empty; otherwise true exactly when the
//                 first character is '1' ("1abc" is true, "true" and "yes" are false).
// Booleans are written as "1" and "0", integers in decimal.
//
// Failures: the constructor throws EIniFileError when the file exists but cannot be read, and
// when it is not a regular file (a FIFO, a device, a directory: reading one could block for ever
// or never end); UpdateFile throws EIniFileError when the file (or its missing directory) cannot
// be written or is not a regular file. Neither waits on a FIFO.
//
// UpdateFile writes the content into a new file in the same directory and renames it over the
// file only once it is written and flushed whole, so a full disk or an I/O error leaves the old
// file as it was (the new file is removed again). The old file's permission bits carry over; a
// file the user may not write is refused, not replaced. The new file is named
// "<file name>.tmp-<pid>-<n>" (plain decimal numbers, no leading zero), and the save holds an
// exclusive lock (flock) on it from its creation until it has been renamed or removed.
//
// A directory in which the user may not make a new file, but that holds the file and the user
// may write the file, gets the save in place: the file is overwritten from its start, flushed
// and then cut to the new length. This gives up the all-or-nothing of the rename: when a write
// fails, the old content is written back as far as the failure allows before the exception.
// Two copies of the program saving in place at once take turns (a lock on the file). A save
// waits about one second for the other one's lock; a lock held longer fails the save like any
// other failed write ("Resource temporarily unavailable"), and the file keeps its old text.
//
// The new file of a save that was killed is removed by the next save of the same file: before
// it writes, UpdateFile deletes the regular files in the file's directory named like a save's
// new file whose lock it can take at once. Nobody holds the lock of a killed save's file, while a
// save under way holds its own, whichever process or container (with process ids of its own) it
// runs in; the process id in the name only keeps the names apart. A file it cannot open or lock
// and every file of another name are left alone; a failed removal is ignored.
//
// Symbolic links at the end of the path are followed, also one that leads to a file that is not
// there yet: the file is written (and created) at the end of the chain, in that file's
// directory, and every link stays a link. A relative link target counts from the link's
// directory; more than 40 links in a row fail as a loop (ELOOP).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A file-system failure of IniFile: what() is the message for the user ("Cannot write
// \"<file>\": Permission denied", also "Cannot open", "Cannot read", "Cannot create directory"),
// FileName() the file name the IniFile was made with (also when the message names its
// directory), Reason() the system's reason alone: the English text of the error number, or
// "not a regular file".
class EIniFileError : public std::runtime_error {
public:
  EIniFileError(const std::string& Message, const std::string& FileName, const std::string& Reason)
      : std::runtime_error(Message), FFileName(FileName), FReason(Reason)
  {
  }

  const std::string& FileName() const { return FFileName; }
  const std::string& Reason() const { return FReason; }

private:
  std::string FFileName;
  std::string FReason;
};

class IniFile {
public:
  // Reads FileName; a missing file gives an empty object. Throws EIniFileError.
  explicit IniFile(const std::string& FileName);

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;

  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  // Writes the whole content to FileName(), creating its directory when it is missing. Throws
  // EIniFileError; the file then keeps its old text whole, but for a failed save in place (above).
  void UpdateFile();

  const std::string& FileName() const { return FFileName; }

private:
  // One line of a section: a key with its value, or a line kept as it was read.
  struct TIniLine {
    bool IsKey = false;
    std::string Key;
    std::string Value; // the value, or the whole text of a kept line
  };
  struct TIniSection {
    std::string Name;
    bool HasHeader = true; // false only for lines that stood before the first section
    std::vector<TIniLine> Lines;
  };

  void Parse(const std::string& Text);
  void AddLine(std::string_view Text, TIniSection*& Current);
  TIniSection& AddSection(const std::string& Name);
  const TIniSection* FindSection(const std::string& Section) const;
  TIniSection* FindSection(const std::string& Section);
  const TIniLine* FindKey(const std::string& Section, const std::string& Ident) const;
  std::string ToText() const;

  std::string FFileName;
  std::vector<TIniSection> FSections;
  // Sections with a header by their name in lower case: one look-up per section line keeps the
  // load linear in the file's size.
  std::unordered_map<std::string, size_t> FSectionIndex;
  bool FHasByteOrderMark = false;
  std::string FLineBreak = "\n";
};
