// The program-wide message strings, one per key. ApplyLanguage is their only
// writer; every other part of the window reads them when it shows a message.
#pragma once

#include <QString>

// The frame log and signal history windows.
#define VELT_VIEWER_MESSAGE_KEYS(X) \
    X(msgFrameLogTitle) X(msgFrameLogPause) X(msgFrameLogContinue) X(msgFrameLogClear) \
    X(msgFrameLogAddress) X(msgFrameLogAll) X(msgFrameLogCount) X(msgFrameLogWaiting) X(msgSaveText) \
    X(msgSaveFailed) X(msgHistoryTitle) X(msgHistorySignal) X(msgHistoryThreshold) \
    X(msgHistoryLevel) X(msgHistoryAlarm) X(msgHistoryTime) X(msgWalkStart) X(msgWalkStop) \
    X(msgWalkNumber) X(msgWalkAlarms) X(msgWalkFirstAlarm) X(msgWalkMargin) X(msgSaveCsv) \
    X(msgSavePng) X(msgHistoryNoChart) \
    X(msgFrameIdentifyRequest) X(msgFrameInfoRequest) X(msgFrameStatusRequest) \
    X(msgFrameLevelRequest) X(msgFrameQuery) X(msgFrameSettingsWrite) X(msgFrameLineSpeed) \
    X(msgFrameAllSensors) X(msgFrameNewAddress) X(msgFrameResetAddress) X(msgFrameLineCommand) \
    X(msgFrameCommand) X(msgFrameAddress) X(msgFrameNotWritten) X(msgFrameNoReply) X(msgFrameLateReply) \
    X(msgFrameShortReply) X(msgFrameBytesOf8) X(msgFrameWrongCheck) X(msgFrameWrongLetter) \
    X(msgFrameResult) X(msgFrameIdentifyReply) X(msgFrameInfoReply) X(msgFrameStatusReply) \
    X(msgFrameQueryReply) X(msgFrameSettingsReply) X(msgFrameLineReply) X(msgFrameReply)

// The line overview window.
#define VELT_OVERVIEW_MESSAGE_KEYS(X) \
    X(msgOverviewTitle) X(msgOverviewHint) X(msgOverviewLetter) X(msgOverviewAlignment) \
    X(msgOverviewNoAnswer) X(msgOverviewLastHeard) X(msgOverviewNeverHeard) X(msgOverviewLevelNone) \
    X(msgOverviewLevelLow) X(msgOverviewLevelGood) X(msgOverviewLevelHigh) X(msgOverviewSupplyOk) \
    X(msgOverviewSupplyBad) X(msgOverviewAlarms)

// Complete list of message keys as an X-macro: each X(name) is expanded by the macro the caller
// passes in. This header uses it for the extern declarations below, and Texts.cpp uses it for the
// definitions and the name-to-string slot table. A key added here is therefore declared, defined
// and found by MessageByKey with no other edit. The viewer and overview keys are expanded last, so
// their slots follow msgTipHistory. A key listed twice fails to compile as a redefinition. Its
// text still has to come from a row in TextTable; msgAboutTitle is listed here but has no row in
// MessageRows.
#define VELT_MESSAGE_KEYS(X) \
    X(msgConnectionFailed) X(msgCommError) X(msgNorm) X(msgAlarm) X(msgSignalOverThreshold) \
    X(msgSignalNormal) X(msgNoSignal) X(msgSignalBelowMin) X(msgSignalAboveMax) X(msgHintNext) \
    X(msgSearching) X(msgFoundPrefix) X(msgSearchFound) X(msgSearchNotFoundAuto) \
    X(msgSearchNotFoundManual) X(msgBadComPort) X(msgChooseSensorNumber) X(msgOneSensorConnected) \
    X(msgLogicNumberPrefix) X(msgFirmwarePrefix) X(msgBrand) X(msgVersionCurrent) X(msgVersionNew) \
    X(msgNumber) X(msgSelectNumber) X(msgSelectLetter) X(msgSelectSpeed) X(msgSearchKindTitle) \
    X(msgSearchKindLabel) X(msgSearchAuto) X(msgSearchManual) X(msgSearchManualHint) X(msgNext) \
    X(msgFinish) X(msgStepPrefix) X(msgStepSelectSensor) X(msgStepSetNumber) X(msgStepLetter) \
    X(msgStepSpeed) X(msgStepAlignment) X(msgStepSensitivity) X(msgHintSelectSensor) \
    X(msgHintSetNumber) X(msgHintLetter) X(msgHintSpeed) X(msgHintAlignment) X(msgHintSensitivity) \
    X(msgHintBackNext) X(msgHintBackFinish) X(msgSensorCountPrefix) X(msgOneSensorNext) \
    X(msgLetterRight) X(msgAboutTitle) X(msgAboutText) X(msgAboutWebsite) X(msgAboutPhone) \
    X(msgAboutReportError) X(msgAboutProgramName) X(msgModelA50) X(msgModelA100) X(msgModelA200) \
    X(msgModelA300) X(msgModelA500) X(msgModelCompat50) X(msgModelCompat100) X(msgModelCompat200) \
    X(msgModelCompat300) X(msgModelCompat500) X(msgModelB50) X(msgModelB100) X(msgModelB200) \
    X(msgModelB300) X(msgModelTransmitter) \
    X(msgSettingsNotChangeable) \
    X(msgPortNoPermission) X(msgPortJoinGroup) X(msgPortLogInAgain) X(msgPortOwnerOnly) X(msgPortBusy) \
    X(msgPortLocked) X(msgPortMissing) X(msgPortAdapters) X(msgPortNoAdapters) X(msgPortFailed) \
    X(msgNetUnresolved) X(msgNetRefused) X(msgNetUnreachable) X(msgNetHeld) X(msgNetOptionRefused) \
    X(msgNetFixedSpeed) \
    X(msgAskNormalMode) X(msgYes) X(msgNo) X(msgWriteNotConfirmed) \
    X(msgAlignTone) X(msgNoSoundOutput) X(msgAskNormalModeLeave) X(msgTipSound) X(msgTipLanguage) \
    X(msgTipAbout) X(msgTipFrameLog) X(msgTipHistory) \
    VELT_VIEWER_MESSAGE_KEYS(X) \
    VELT_OVERVIEW_MESSAGE_KEYS(X)

// Each key becomes a program-wide QString named exactly as the key, such as msgNorm, and is
// defined once in Texts.cpp. A default-constructed QString is empty, so every message reads as
// empty until a language is applied. ClearMessages returns all of them to that empty state. Code
// that shows a message reads the global directly. MessageByKey gives a text table a pointer to the
// same object, so writing through that pointer changes what every reader sees.
#define VELT_DECLARE_MESSAGE(key) extern QString key;
VELT_MESSAGE_KEYS(VELT_DECLARE_MESSAGE)
#undef VELT_DECLARE_MESSAGE

// The message string of a key, or nullptr for a key that is not a message.
QString* MessageByKey(const char* key);
// Empties every message string, as they are before the first language is applied.
void ClearMessages();
