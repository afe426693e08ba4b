/*
 * Asks the user whether to run an automatic or a manual search. The constructor places each widget
 * at the origin; LayOut then stacks and centres them, and SetTexts fills in the texts in the
 * current language. FormCreate checks the radio button for the kind passed in. OK, close and
 * reject all pass through Confirm, so chosen_ always holds the checked kind and the checkbox state
 * when the dialog ends.
 */
#include "discovery/Searchform.h"

#include <QCloseEvent>

#include "ui/DesignSize.h"
#include "ui/Texts.h"

TfrmSearch::TfrmSearch(QWidget* parent, SearchKind asked) : QDialog(parent), chosen_(asked)
{
    setObjectName("frmSearch");
    // The dialog keeps the fixed design size, which LayOut's centring relies on.
    setFixedSize(DesignClientWidth, DesignClientHeight);
    SetSkinSection(this, "FORM");
    sPanel1 = new TsPanel(this);
    sPanel1->setObjectName("sPanel1");
    sPanel1->setGeometry(0, 0, width(), height());

    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    font.setBold(true);
    lbSearchForm = new TsLabel(sPanel1);
    lbSearchForm->setObjectName("lbSearchForm");
    lbSearchForm->setFont(font);
    // A placeholder position; LayOut sets the real one.
    lbSearchForm->setGeometry(0, 0, 420, 22);

    // The one font object is reused: 14-pixel regular for the radio buttons, then 12-pixel italic
    // for the hint.
    font.setBold(false);
    font.setPixelSize(14);
    rbAuto = new TsRadioButton(sPanel1);
    rbAuto->setObjectName("rbAuto");
    rbManual = new TsRadioButton(sPanel1);
    rbManual->setObjectName("rbManual");
    for (auto* rb : {rbAuto, rbManual}) {
        rb->setFont(font);
        rb->setGeometry(0, 0, 300, 22);
    }

    font.setPixelSize(12);
    font.setItalic(true);
    lbSearchHint = new TsLabel(sPanel1);
    lbSearchHint->setObjectName("lbSearchHint");
    lbSearchHint->setFont(font);
    lbSearchHint->setAlignment(Qt::AlignCenter);
    lbSearchHint->setGeometry(0, 0, 420, 36);

    // The checkbox's text is fixed here, not in SetTexts, so a language change leaves it alone. It
    // starts hidden but LayOut still positions it.
    cbShowForm = new TsCheckBox(sPanel1);
    cbShowForm->setObjectName("cbShowForm");
    cbShowForm->setGeometry(0, 0, 200, 20);
    cbShowForm->setText(QString::fromUtf8("Больше не показывать"));
    cbShowForm->hide();

    btOK = new TsButton(sPanel1);
    btOK->setObjectName("btOK");
    btOK->setGeometry(0, 0, 120, 32);
    HoverSkin::Attach(btOK);
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });

    // Runs last, once the radio buttons exist.
    FormCreate();
}

void TfrmSearch::FormCreate()
{
    (chosen_.manual ? rbManual : rbAuto)->setChecked(true);
}

void TfrmSearch::SetTexts()
{
    setWindowTitle(msgSearchKindTitle);
    lbSearchForm->setText(msgSearchKindLabel);
    rbAuto->setText(msgSearchAuto);
    rbManual->setText(msgSearchManual);
    lbSearchHint->setText(msgSearchManualHint);
    btOK->setText(msgNext);
}

void TfrmSearch::LayOut(bool afterLanguageChoice)
{
    const int w = width();
    // Gives the y coordinate gap pixels below a widget's bottom edge.
    const auto below = [](const QWidget* above, int gap) { return above->y() + above->height() + gap; };
    // Centred column with its top at 80: hint at 117, auto at 183, manual at 217, OK at 299. The
    // checkbox's bottom lines up with OK's, at 311.
    if (!afterLanguageChoice) {
        btOK->move((w - btOK->width()) / 2, btOK->y());
        cbShowForm->move(btOK->x() + btOK->width() + 20, cbShowForm->y());
        lbSearchHint->move((w - lbSearchHint->width()) / 2, lbSearchHint->y());
        lbSearchForm->move(lbSearchHint->x(), lbSearchForm->y());
        rbAuto->move(lbSearchHint->x() + 30, rbAuto->y());
        rbManual->move(lbSearchHint->x() + 30, rbManual->y());
        lbSearchForm->move(lbSearchForm->x(), 80);
        lbSearchHint->move(lbSearchHint->x(), below(lbSearchForm, 15));
        rbAuto->move(rbAuto->x(), below(lbSearchHint, 30));
        rbManual->move(rbManual->x(), below(rbAuto, 12));
        btOK->move(btOK->x(), below(rbManual, 60));
        cbShowForm->move(cbShowForm->x(), btOK->y() + btOK->height() - cbShowForm->height());
    } else {
        // Everything is aligned to the hint's centred left edge, from 40: auto at 92, manual at
        // 134, checkbox at 201, hint at 241, OK at 317.
        btOK->move((w - btOK->width()) / 2, btOK->y());
        lbSearchHint->move((w - lbSearchHint->width()) / 2, lbSearchHint->y());
        const int left = lbSearchHint->x();
        for (QWidget* c : {static_cast<QWidget*>(lbSearchForm), static_cast<QWidget*>(rbAuto),
                           static_cast<QWidget*>(rbManual), static_cast<QWidget*>(cbShowForm)})
            c->move(left, c->y());
        lbSearchForm->move(left, 40);
        rbAuto->move(left, below(lbSearchForm, 30));
        rbManual->move(left, below(rbAuto, 20));
        cbShowForm->move(left, below(rbManual, 45));
        lbSearchHint->move(left, below(cbShowForm, 20));
        btOK->move(btOK->x(), below(lbSearchHint, 40));
    }
}

void TfrmSearch::Confirm()
{
    // If neither radio button is checked, manual keeps its earlier value.
    chosen_.remember = cbShowForm->isChecked();
    if (rbAuto->isChecked())
        chosen_.manual = false;
    else if (rbManual->isChecked())
        chosen_.manual = true;
}

void TfrmSearch::btOKClick()
{
    Confirm();
    accept();
}

void TfrmSearch::closeEvent(QCloseEvent* event)
{
    // Closing never cancels: it confirms the kind selected.
    Confirm();
    QDialog::closeEvent(event);
}

void TfrmSearch::reject()
{
    // Escape, or any rejection, still records the choice; only the dialog's result code differs
    // from OK.
    Confirm();
    QDialog::reject();
}
