// TfrmSearch: asks which search to run, automatic or manual.
#pragma once

#include <QDialog>

#include "platform/Controls.h"

// The kind of search, and whether the question is to be skipped from now on.
struct SearchKind {
    bool manual = false;
    bool remember = false;
};

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // Opens on the kind asked (the one saved or chosen before).
    explicit TfrmSearch(QWidget* parent = nullptr, SearchKind asked = {});

    // The kind confirmed (by OK, closing or Escape); the one asked until then.
    SearchKind Chosen() const { return chosen_; }

    // Texts of the current language.
    void SetTexts();
    // Places for a normal start, or for the question after the first-launch language choice.
    void LayOut(bool afterLanguageChoice);

    TsPanel* sPanel1 = nullptr;
    TsLabel* lbSearchForm = nullptr;
    TsRadioButton* rbAuto = nullptr;
    TsRadioButton* rbManual = nullptr;
    TsLabel* lbSearchHint = nullptr;
    TsCheckBox* cbShowForm = nullptr;
    TsButton* btOK = nullptr;

    void btOKClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void Confirm();
    SearchKind chosen_;
};
