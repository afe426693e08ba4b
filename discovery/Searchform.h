// TfrmSearch: asks which search to run, automatic or manual.
#pragma once

#include <QDialog>

#include "platform/Controls.h"

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* parent = nullptr);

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
};
