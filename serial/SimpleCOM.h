#pragma once

// The serial layer: a table of the ports the program has tried to open, keyed by device name,
// and plain routines over it. Nothing here throws; failures show in the results and in the
// port's table entry.

#include <cstdint>
#include <string>
#include <vector>

struct TComPortInfo {
  std::string PortName;  // device name without "/dev/", e.g. ttyUSB0
  uint32_t Handle = 0;   // file descriptor; 0 means not open
  int32_t ErrorCode = 0; // errno of the last failing operation on this port
  std::string ErrorText; // "1" after a successful open, else the name of the step that failed
};

using TComPortInfoArr = std::vector<TComPortInfo>;

extern TComPortInfoArr ComPortInfos;

int32_t COMIndexOf(const std::string& Name);
int32_t COMIndexOfHandle(int32_t H);
uint32_t COMBaudToSpeed(int32_t Baud);
int32_t COMOpen(const std::string& Name, int32_t Baud, int32_t InQueueSize, int32_t OutQueueSize);
void COMDeleteInfo(int32_t Index);
void COMCloseByIndex(int32_t Index);
void COMClose(const std::string& Name);
void COMCloseAll();
bool COMIsOpen(const std::string& Name);
bool COMIsHandleOpen(int32_t H);

void COMListDevices(std::vector<std::string>& List, const std::string& Dir, const std::string& Prefix);
void COMListAllNames(std::vector<std::string>& List);
void COMGetPortNames(std::vector<std::string>& List, bool ShowAll);
int32_t COMWrite(int32_t H, const void* Buffer, int32_t Count);
int32_t COMRead(int32_t H, void* Buffer, int32_t Count);
int32_t COMBytesAvailable(int32_t H);
int32_t COMGetLastError(const std::string& Name);
std::string COMGetLastErrorText(const std::string& Name);
