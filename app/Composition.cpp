// The composition of the main window: every control with its design place,
// caption, visibility, font and colours; the timers; the aligned panels;
// the hover look of the buttons.
#include <QAbstractButton>
#include <QHash>

#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Levels.h"
#include "platform/Colors.h"
#include "platform/Glyph.h"
#include "platform/Skin.h"

namespace {

QFont WindowFont(int pixelSize = 11, bool bold = false)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

template <typename Kind>
Kind* Make(QWidget* parent)
{
    return new Kind(parent);
}

template <>
TsStatusBar* Make<TsStatusBar>(QWidget* parent)
{
    return new TsStatusBar({180, 120, 70, 150, 280, 40}, parent);
}

// Data pictures of the design, made at build time.
struct DesignPicture {
    const char* control;
    const char* file;
};
const DesignPicture kPictures[] = {
    {"Image3", "image/logo.bmp"},
    {"Image2", "image/threshold_line.bmp"},
    {"imTresStep", "image/threshold_line.bmp"},
    {"imSlider", "image/slider.bmp"},
    {"imStepSlider", "image/slider.bmp"},
    {"imScale1", "image/scale_mark.bmp"},    {"imScale2", "image/scale_mark.bmp"},
    {"imScale3", "image/scale_mark.bmp"},    {"imScale4", "image/scale_mark.bmp"},
    {"imScale5", "image/scale_mark.bmp"},    {"imStepScale1", "image/scale_mark.bmp"},
    {"imStepScale2", "image/scale_mark.bmp"}, {"imStepScale3", "image/scale_mark.bmp"},
    {"imStepScale4", "image/scale_mark.bmp"}, {"imStepScale5", "image/scale_mark.bmp"},
    {"Image4", "image/ust_band.bmp"},
    {"Image5", "image/ust_band.bmp"},
    {"imPolzunok", "image/ust_slider.bmp"},
    {"imUstScale", "image/ust_scale.bmp"},
};
const DesignPicture kGlyphs[] = {
    {"sbtSound", "image/28music_off.bmp"},
    {"sSpeedButton1", "image/28manual.bmp"},
    {"sbtLang", "image/28flag_great_britain.bmp"},
    {"sbtSetupWizard", "image/28wizard.bmp"},
    {"sbtAboutProgramm", "image/28about.bmp"},
    {"sbtClose", "image/28close.bmp"},
    {"sbtFrameLog", "image/28framelog.bmp"},
    {"sbtHistory", "image/28history.bmp"},
    {"sbtOverview", "image/28overview.bmp"},
    {"btPlus", "image/plus.bmp"},
    {"btMinus", "image/minus.bmp"},
    {"btTresUp", "image/up.bmp"},
    {"btTresDown", "image/down.bmp"},
    {"sbtEnglish", "image/28flag_great_britain.bmp"},
    {"sbtDeutsch", "image/28flag_germany.bmp"},
    {"sbtFrance", "image/28flag_france.bmp"},
    {"sbtCzech", "image/28flag_czech.bmp"},
    {"sbtRussian", "image/28flag_russia.bmp"},
    {"sbtSpanish", "image/28flag_spain.bmp"},
    {"sbtPortugal", "image/28flag_portugal.bmp"},
    {"sbtKorean", "image/28flag_south_korea.bmp"},
    {"sbtSerbian", "image/28flag_serbia.bmp"},
    {"sbtSwedish", "image/flag_sweden.bmp"},
    {"sbtCroatian", "image/flag_croatia.bmp"},
    {"sbtItalian", "image/28flag_italy.bmp"},
};

// Buttons that take the hover look while the mouse is over them.
const char* const kHoverButtons[] = {
    "btStart", "btStopSearch", "btReSearch", "btSetupWizard2", "btNext2", "btSetupWizard3", "btNext3",
    "btSetupWizard", "btLitera", "btSpeed", "btChangeAddr", "btARU", "btBack", "btNextStep",
    "btEndSetting", "btExit", "btStepLetter", "btStepChangeAddr", "btStepSpeed",
};

const char* const kHints[][2] = {
    {"sSpeedButton1", "Руководство пользователя"},
    {"sbtSound", "Звук"},
    {"sbtLang", "Язык"},
    {"sbtSetupWizard", "Мастер настройки"},
    {"sbtAboutProgramm", "О программе"},
    {"sbtClose", "Выход"},
    {"sbtFrameLog", "Журнал обмена (Ctrl+L)"},
    {"sbtHistory", "История сигнала (Ctrl+H)"},
    {"sbtOverview", "Обзор линии (Ctrl+O)"},
};

// Loads a design picture when its control is first shown. At start nearly
// every screen is hidden, and the start does not read pictures nobody sees.
// A picture loaded in the meantime by the program (a flag, the sound button)
// is kept.
class PictureOnShow : public QObject {
public:
    PictureOnShow(QWidget* control, const char* file) : QObject(control), file_(file)
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (button->icon().isNull())
                LoadGlyph(button, DataPath(file_), nullptr);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->pixmap().isNull())
                LoadPicture(label, DataPath(file_), nullptr);
        }
        control->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QString file_;
};

} // namespace

QTimer* TfrmMain::MakeTimer(const char* name, int interval)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

void TfrmMain::Compose()
{
    setObjectName("frmMain");
    setWindowTitle("VConfig 0.95");
    setFont(WindowFont());
    SetSkinSection(this, "FORM");
    resize(DesignClientWidth, DesignClientHeight);
    setMinimumSize(DesignClientWidth, DesignClientHeight);
    setAttribute(Qt::WA_DeleteOnClose, false);

    QHash<QString, QWidget*>& byName = controlsByName_;
    byName.insert("form", this);
#define VELT_CREATE_CONTROL(Kind, name, parentName, l, t, w, h, visible, caption) \
    name = Make<Kind>(byName.value(#parentName));                                 \
    name->setObjectName(#name);                                                   \
    name->setGeometry(l, t, w, h);                                                \
    if (QString(caption).size())                                                  \
        SetCaption(name, QString::fromUtf8(caption));                             \
    if (!(visible))   /* shown children need no call: they show with their parent */ \
        name->hide();                                                             \
    byName.insert(#name, name);
    VELT_MAIN_CONTROLS(VELT_CREATE_CONTROL)
#undef VELT_CREATE_CONTROL

    // The level bars, in the order they were made; the start sequence gives
    // them their staircase heights, these are their design places.
    int left = (PanelUst->width() - 482) / 2;
    int top = 339;
    for (int place = 1; place <= 80; ++place) {
        const int n = LevelBarName(place);
        auto* bar = new TShape(PanelUst);
        bar->setObjectName(QString("shUst%1").arg(n));
        bar->SetBrushColor(n <= 72 ? clGreenNorm : clRed);
        bar->setGeometry(left, top, 5, 10);
        left += 6;
        top -= 4;
        shUst[static_cast<size_t>(n - 1)] = bar;
    }
    // The sliders span their gauges and lie above the click areas, so that a
    // press on a slider drags it wherever it is pressed.
    imSlider->raise();
    imStepSlider->raise();
    // Over the gauge only the slider's arrow and line are drawn.
    imSlider->setProperty("transparent", true);
    imStepSlider->setProperty("transparent", true);
    // The panel of languages and the first-launch prompt lie above the rest.
    sPanel13->raise();
    lbLanguage->raise();
    cbLanguage->raise();

    // Timers, stopped; their owners start them.
    TimerSearch = MakeTimer("TimerSearch", 200);
    Timer4 = MakeTimer("Timer4", 1000);
    Timer_EditTres = MakeTimer("Timer_EditTres", 100);
    Timer_TresbyClick = MakeTimer("Timer_TresbyClick", 500);
    Timer_Letter = MakeTimer("Timer_Letter", 1000);
    TimerUpgrade = MakeTimer("TimerUpgrade", 3000);
    TimerNewSearch = MakeTimer("TimerNewSearch", 10);
    Timer_ReqID = MakeTimer("Timer_ReqID", 3000);
    Timer_Ust = MakeTimer("Timer_Ust", 300);
    Timer_RxPower = MakeTimer("Timer_RxPower", 1000);
    Timer_Tres = MakeTimer("Timer_Tres", 500);
    Timer_EditTresStep = MakeTimer("Timer_EditTresStep", 500);

    // Skin sections beyond the kinds' own.
    SetSkinSection(sPanel3, "PANEL_LOW");
    SetSkinSection(StatusBar1, "STATUSBAR");
    // The margins beside the columns (maximised) are the window's background,
    // without a panel's frame: the skin's frame would draw a line beside the
    // columns and across the search screen's panel.
    for (auto* panel : {pnLeft, pnRight}) {
        panel->setFrameShape(QFrame::NoFrame);
        SetSkinSection(panel, "FORM");
    }

    // Automatic-search buttons: present, disabled until a sensor is found.
    for (auto* button : {btStopSearch, btSetupWizard2, btNext2})
        button->setEnabled(false);
    pbSearch->setMaximum(10000);
    edStepAddr->setEnabled(false);   // the wizard's number is chosen in the address dialog
    cZone1->SetMaxValue(154);
    cStepZone1->SetMaxValue(190);
    cbSpeed->addItems({"0.1..10", "0.1..4", "0.1..1"});
    cbComPort->setEditable(true);
    stARUValue->SetColor(clScrollBar);
    pbWaitTres->setMaximum(100);
    pbStepWaitTres->setMaximum(100);

    // Fonts and colours.
    for (auto* label : {lbState, lbStatus}) {
        label->setFont(WindowFont(14, true));
        label->setAlignment(Qt::AlignCenter);
        SetFontColor(label, clWhite);
    }
    for (auto* title : {sLabel1, sLabel2, sLabel7}) {
        title->setFont(WindowFont(12, true));
        title->setAlignment(Qt::AlignCenter);
    }
    for (auto* figure : {stLetter, stSpeed, stAddr, stARUValue, stStepLetter, stStepSpeed, stStepRxPower, stStepUst,
                         stRxPower, stTreshold, stValue})
        figure->setFont(WindowFont(18, true));
    lbStep->setFont(WindowFont(24));
    lbStep->setAlignment(Qt::AlignCenter);
    lbHint->setWordWrap(true);
    lbHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbHint->setFixedSize(387, 330);
    lbHint->setFont(WindowFont(13));
    for (auto* label : {lbTreshold, lbStepTres_new, lbTreshold_new}) {
        SetFontColor(label, clRed);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (auto* label : {lbSpeed2, lbStepSpeed2})
        label->setFont(WindowFont(9));
    for (auto* label : {lbSearch, lbDetectSensor, lbCountDevice, lbLanguage, lbComPort, lbNumber, lbAddress2,
                        lbStepAddress2, lbStepLetter2, lbStepRxPower2, lbOnlyTX, lbRxPower, lbAddr, lbStepAddr,
                        lbStepUst2})
        label->setAlignment(Qt::AlignCenter);
    lbSearch->setFont(WindowFont(16, true));
    lbOnlyTX->setFont(WindowFont(16, true));
    lbDetectSensor->setFont(WindowFont(12, true));
    SetFontColor(lbDetectSensor, clRed);
    // Scale figures: the marks stand in the right part of the labels' places,
    // so the figures keep to the left part; the 100 ends where the others do.
    for (auto* label : {lbPercent10, lbPercent20, lbPercent40, lbPercent60, lbPercent80, lbStepPercent10,
                        lbStepPercent20, lbStepPercent40, lbStepPercent60, lbStepPercent80, lbStepPercent100})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbPercent100->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto* label : {lb0, lb3})
        label->setFont(WindowFont(12, true));
    // Why a port would not open: under the search result, selectable so
    // that a command in it can be copied.
    for (auto* label : {lbPortAdvice, lbSearchAdvice}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(WindowFont(13));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    shState->SetBrushColor(clSilver);
    shStatus->SetBrushColor(clSilver);
    cZone1->SetForeColor(clGreenNorm);
    cStepZone1->SetForeColor(clGreenNorm);
    StatusBar1->setFixedHeight(19);
    StatusBar1->SetPanelText(2, QString::fromUtf8("СОМ 3"));
    StatusBar1->SetPanelText(5, QString::fromUtf8("ООО «Мелвари»"));
    for (auto* edit : {edAddress, edAddr, edStepAddr, edLetter, edStepLetter, edUst, edTres, edValue, edRxPower,
                       edStepRxPower, edStepUst})
        edit->setAlignment(Qt::AlignCenter);
    for (auto* button : findChildren<TsSpeedButton*>()) {
        if (button->parentWidget() == sPanel13)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The threshold lines are wider than their picture (their captions line
    // up on them); they let the clicks through to the gauge and the panel.
    for (auto* line : {Image2, imTresStep})
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (auto* image : {Image3}) {
        image->setCursor(Qt::PointingHandCursor);
        image->setAlignment(Qt::AlignCenter);
    }

    // Pictures and glyphs, read when first shown; a missing data file leaves
    // the control plain.
    for (const auto& p : kPictures)
        if (auto* control = ControlNamed(p.control))
            new PictureOnShow(control, p.file);
    for (const auto& g : kGlyphs)
        if (auto* control = ControlNamed(g.control))
            new PictureOnShow(control, g.file);
    for (const auto& h : kHints)
        if (auto* w = ControlNamed(h[0]))
        {
            w->setToolTip(QString::fromUtf8(h[1]));
            w->setProperty("designHint", QString::fromUtf8(h[1]));
        }
    for (const char* name : kHoverButtons)
        if (auto* button = qobject_cast<QAbstractButton*>(ControlNamed(name)))
            HoverSkin::Attach(button);
}

QWidget* TfrmMain::ControlNamed(const QString& name) const
{
    if (QWidget* control = controlsByName_.value(name); control && control != this)
        return control;
    return findChild<QWidget*>(name);
}

QStringList WindowPictureFiles()
{
    QStringList files;
    for (const auto& p : kPictures)
        files << p.file;
    for (const auto& g : kGlyphs)
        files << g.file;
    files.removeDuplicates();
    return files;
}

// Panels that follow the window's edges, as aligned panels do.
void TfrmMain::AlignControls()
{
    const int w = width();
    const int h = height();
    const int bar = StatusBar1->height();
    sPanel1->setGeometry(0, 0, w, sPanel1->height());
    shState->setGeometry(0, 0, sPanel1->width(), sPanel1->height());
    StatusBar1->setGeometry(0, h - bar, w, bar);
    sPanel4->setGeometry(0, h - bar - sPanel4->height(), w, sPanel4->height());
    shStatus->setGeometry(0, 0, sPanel4->width(), sPanel4->height());
    const int top = sPanel1->height();
    const int bottom = sPanel4->y();
    pnLeft->setGeometry(0, top, pnLeft->width(), bottom - top);
    pnRight->setGeometry(w - pnRight->width(), top, pnRight->width(), bottom - top);
    sPanel18->setGeometry(0, 0, sPanel3->width(), sPanel18->height());
    PanelUst->setGeometry(0, 0, PanelSetup->width(), PanelSetup->height());

    // Speed buttons of the top bar line up from the left, visible ones only.
    int left = 0;
    for (auto* button : {sSpeedButton1, sbtSound, sbtLang, sbtSetupWizard, sbtAboutProgramm, sbtFrameLog, sbtHistory,
                         sbtOverview, sbtClose}) {
        if (button->isVisibleTo(sPanel1)) {
            button->move(left, 0);
            left += button->width();
        }
    }
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Not resizable by dragging: only maximising changes the size.
    if (!isMaximized() && !isFullScreen() && size() != QSize(DesignClientWidth, DesignClientHeight)) {
        resize(DesignClientWidth, DesignClientHeight);
        return;
    }
    AlignControls();
    FormResize();
}

void TfrmMain::FormResize()
{
    cbAddress->clearFocus();
    cbStepAddress->clearFocus();
    maximised = isMaximized();
    if (threshold)
        threshold->ResyncSliders();
    ApplyLayout(languageNumber);
}

void TfrmMain::SetPanelText(int panel, const std::string& text)
{
    StatusBar1->SetPanelText(panel, QString::fromStdString(text));
}
