// TextTable: the built-in texts of the window, one text set per language.
//
// Set 0 is English with the export brand, set 1 English with the domestic
// brand (it serves Russian and every language without a set of its own),
// then German, French and Czech. ApplyLanguage copies one set into the
// message strings and the control captions; this file holds only the data.
//
// Texts are UTF-8. Line breaks are stored as the controls show them: most
// texts use LF CR ("\n\r"), a few CR LF or a lone LF; leading and doubled
// blanks are part of a text.
#pragma once

#include <vector>

enum { TextSetCount = 5 };

struct TextRow {
    const char* key;                    // message key ("msgNorm") or control objectName ("btStart")
    const char* text[TextSetCount];     // UTF-8, one per set: English export, English domestic, German, French, Czech
};

// Text set for a language number: 0 English export, 2 German, 3 French,
// 4 Czech; every other number (1 Russian, 5..11, unknown, negative)
// English domestic.
int TextSetForLanguage(int languageNumber);

// Every message string except msgAboutTitle, in the order of the message table.
// msgAboutTitle is not in the table: the About box caption is the hint of
// sbtAboutProgramm, which no language changes.
const std::vector<TextRow>& MessageRows();

// Every caption that the language sets, in the order of the caption table, main window first
// under the key "TfrmMain" ("Config TORVAN-A Sensor_v.1.14" in every set).
// Controls that copy another control's caption (btNext3, btSetupWizard3,
// btSpeed, btLitera, btStepLetter, btStepSpeed, lbStepTres_new) are not
// rows; the caller copies them after their source is set. lbAddr2 and
// lbStepAddr2 carry the text of msgNumber, sLabel2 that of
// msgStepSensitivity, in every set.
const std::vector<TextRow>& CaptionRows();

// The texts of the frame log and signal history windows (message keys of
// VELT_VIEWER_MESSAGE_KEYS), applied together with MessageRows.
const std::vector<TextRow>& ViewerRows();

// The texts of the line overview window (VELT_OVERVIEW_MESSAGE_KEYS),
// applied together with MessageRows.
const std::vector<TextRow>& OverviewRows();
