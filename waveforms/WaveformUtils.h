#pragma once
// The signal model shown by the waveform display: signals made of time-stamped value events,
// the routines over their event lists, and the mapping between moments and pixel columns.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"

// The signal list's tree, declared here only by name so the model stays free of widgets.
class TVirtualStringTree;
struct TVirtualNode;
using TBaseVirtualTree = TVirtualStringTree;
using PVirtualNode = TVirtualNode*;

enum TSTD_LOGIC : uint8_t { TSLU, TSLX, TSL0, TSL1, TSLZ, TSLW, TSLL, TSLH, TSLMinus };
enum TSignalUsedType : uint8_t { sutNumeric, sutSTD_LOGIC, sutOrdinal, sutInt32, sutInt64 };
enum TSignalAddedBy : uint8_t { sabUser, sabComputer };
enum TJitterType : uint8_t { jtPositiveOnly, jtSymmetrical };
enum TDrawType : uint8_t { dtNumeric, dtAnalog, dtDutyCycleColorDensity, dtAnalogColorDensity };
enum TPatternType : uint8_t { ptDiscrete, ptClock };

using TByte_Arr = std::vector<uint8_t>;
using TSTD_LOGIC_Arr = std::vector<TSTD_LOGIC>;
using TNodeHeightsArr = std::vector<uint16_t>;

struct TSignalValueType {
  TByte_Arr NumericBytes;        // little-endian, byte 0 least significant
  TSTD_LOGIC_Arr StdLogicValues; // element 0 is written first (leftmost)
  uint32_t OrdinalValue = 0;
  int32_t Int32Value = 0;
  int64_t Int64Value = 0;
};

struct TClockPattern {
  int32_t HighTime = 0;
  int32_t Period = 0;
};

struct TSignalEvent {
  TPatternType PatternType = ptDiscrete;
  TSignalValueType Value;
  TClockPattern ClockPattern;
  int32_t Moment = 0;
  long double Jitter = 0.0L;
  TJitterType JitterType = jtPositiveOnly;
  bool Dragged = false;
  uint8_t IsTransition = 0;
  int32_t AuxInt = 0;
  uint8_t NoTail = 0;
  std::string AuxText;
  bool Highlighted = false;
};

struct TSignal {
  std::string Name;
  uint8_t AuxByte1 = 0;
  uint8_t AuxByte2 = 0;
  std::string AuxText1;
  TSignalUsedType UsedType = sutNumeric;
  std::vector<TSignalEvent> Events;
  int32_t SelectedEventIndex = -1;
  std::string AuxText2;
  uint16_t BitWidth = 0;
  TSignalAddedBy AddedBy = sabUser;
  bool IsEditing = false;
  std::string SyncSourceName;
  std::string SyncSourceOwner;
  TDrawType DrawType = dtNumeric;
  TByte_Arr AnalogMinBytes;
  TByte_Arr AnalogMaxBytes;
  int32_t AnalogMinInt32 = 0;
  int32_t AnalogMaxInt32 = 0;
  int64_t AnalogMinInt64 = 0;
  int64_t AnalogMaxInt64 = 0;
  TColor AuxColor1 = 0;
  TColor AuxColor2 = 0;
};

using PSignal = TSignal*;
using TPSignalArr = std::vector<PSignal>;

struct TSignalRec {
  PSignal Signal = nullptr;
};
using PSignalRec = TSignalRec*;

extern const std::array<std::string, 9> StdLogicChars;
extern const std::array<std::string, 5> UsedTypeNames;
extern const std::array<std::string, 2> PatternTypeNames;
constexpr uint16_t MinNodeHeight = 15;

// Values and text.
int32_t ValueToLongInt(const TSignalValueType& Value);
std::string StdLogicArrToStr(const TSTD_LOGIC_Arr& Values);
TSTD_LOGIC_Arr StrToStdLogicArr(const std::string& Text);

// Event lists.
void ClearDraggedFlags(PSignal Signal);
void MoveEventMoment(PSignal Signal, int32_t Index, int32_t NewMoment, bool ShiftFollowing);
int32_t FindEventIndexAt(PSignal Signal, int32_t M);
int32_t FindEventIndexAtPixel(PSignal Signal, int32_t X, int32_t StartMoment, long double Zoom);
void RepairEventOrder(PSignal Signal);
int32_t InsertLastEventSorted(PSignal Signal);
void SetNumericValueAtMoment(PSignal Signal, uint32_t Value, long double T);
void FreeSignals(TPSignalArr& Signals);

// Moments and pixel columns.
int32_t MomentToPixel(int32_t M, int32_t StartMoment, int32_t Left, long double Zoom);
long double PixelToMomentF(int32_t X, int32_t StartMoment, long double Zoom);
int32_t PixelToMoment(int32_t X, int32_t StartMoment, long double Zoom);
bool ClipSegmentX(int32_t MinX, int32_t MaxX, int32_t& X1, int32_t& X2);
TColor MixColors(TColor C1, TColor C2);

// Walks over the signal list's rows.
// The first top-level row whose Index is Index, nullptr when there is none.
PVirtualNode FindNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index);
// Selects the top-level row with that Index (scrolling it into view, not centred, when ScrollTo);
// false, and the selection untouched, when there is no such row.
bool SelectNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index, bool ScrollTo);
// Sum of the stored heights of all rows; 0 for an empty tree.
int32_t TotalNodeHeight(TBaseVirtualTree& Tree);
