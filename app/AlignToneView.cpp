// The alignment tone in the window: the switch on the alignment page (also
// Ctrl+T), remembered in Settings.ini; the level figure in large type; and
// the tone that follows each poll while the page is on screen.
#include <QEvent>
#include <QShortcut>

#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/AlignToneFollower.h"
#include "platform/IniFile.h"
#include "platform/Tone.h"
#include "ui/Texts.h"

namespace {
const QString kToneSection = QStringLiteral("Tone");
const QString kToneKey = QStringLiteral("On");

// Calls back when one of the watched panels is shown or hidden by the
// program, whether or not the window itself is on screen yet.
class PageWatch : public QObject {
public:
    PageWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};
} // namespace

void TfrmMain::CreateAlignTone()
{
    alignTone = std::make_unique<AlignToneFollower>();
    connect(&Events(), &FormEvents::languageChanged, this, [this] { RefreshAlignToneTexts(); });
    AlignToneOn = settingsFile().ReadInteger(kToneSection, kToneKey, 0) != 0;

    // The switch stands in the page's top left corner, above the lowest bars.
    cbAlignTone = new TsCheckBox(PanelUst);
    cbAlignTone->setObjectName("cbAlignTone");
    cbAlignTone->setGeometry(12, 8, 260, 24);
    cbAlignTone->setFocusPolicy(Qt::StrongFocus);
    lbAlignToneNote = new TsLabel(PanelUst);
    lbAlignToneNote->setObjectName("lbAlignToneNote");
    lbAlignToneNote->setGeometry(32, 32, 260, 32);
    lbAlignToneNote->setWordWrap(true);
    lbAlignToneNote->hide();
    connect(cbAlignTone, &QCheckBox::toggled, this, [this](bool on) { SetAlignTone(on); });
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(key, &QShortcut::activated, this, [this] {
        if (AlignPageOnScreen() && cbAlignTone->isEnabled())
            cbAlignTone->toggle();
    });

    // The figure is read from a few metres away while the antenna is turned.
    QFont big = stStepUst->font();
    big.setPixelSize(40);
    big.setBold(true);
    stStepUst->setFont(big);
    stStepUst->resize(120, 56);
    stStepUst->raise();

    auto* watch = new PageWatch(this, [this] {
        if (!AlignPageOnScreen())
            alignTone->Stop();
        else {
            cbAlignTone->adjustSize();
            RefreshAlignToneSwitch();
        }
    });
    PanelUst->installEventFilter(watch);
    PanelSetup->installEventFilter(watch);
    RefreshAlignToneTexts();
}

bool TfrmMain::AlignPageOnScreen() const
{
    return PanelUst && PanelUst->isVisibleTo(this);
}

void TfrmMain::SetAlignTone(bool on)
{
    if (on == AlignToneOn)
        return;
    AlignToneOn = on;
    settingsFile().WriteInteger(kToneSection, kToneKey, on ? 1 : 0);
    if (!on)
        alignTone->Stop();
    // Switched on: the next good poll sounds.
}

void TfrmMain::RefreshAlignToneSwitch()
{
    // Asked only once the page is up, so that the window's start never
    // waits for the sound device.
    const bool available = tonePlayer().Available();
    cbAlignTone->setEnabled(available);
    lbAlignToneNote->setVisible(!available);
    const QSignalBlocker quiet(cbAlignTone);
    cbAlignTone->setChecked(available && AlignToneOn);
}

void TfrmMain::RefreshAlignToneTexts()
{
    SetCaption(cbAlignTone, msgAlignTone);
    SetCaption(lbAlignToneNote, msgNoSoundOutput);
    // Sized to its caption once on screen: measuring it loads its font,
    // which nothing of the first screen needs.
    if (AlignPageOnScreen())
        cbAlignTone->adjustSize();
}

void TfrmMain::FollowAlignToneGood()
{
    alignTone->GoodPoll(AlignPageOnScreen(), AlignToneOn, sensorRecord->receivedLevel);
}

void TfrmMain::FollowAlignToneFailed()
{
    alignTone->FailedPoll(AlignPageOnScreen(), AlignToneOn);
}

void TfrmMain::StopAlignTone()
{
    if (alignTone)
        alignTone->Stop();
}
