// The window's keys beyond the controls' own: the threshold scale's keys
// when one of its click areas has the focus, and Enter (the way on) and
// Escape (the way out) on the alignment page and in the wizard; and the
// Tab round where it differs from the order the controls were made in.
#include <QEvent>
#include <QKeyEvent>

#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "wizard/WizardPart.h"

namespace {
// The alignment page lies over the wizard's scale when it is entered from
// the working view; the scale's click area stays shown beneath it. While
// the page covers it, the click area is out of the Tab round: focused
// there, Up and Down would move a threshold nobody sees.
class CoveredScale : public QObject {
public:
    CoveredScale(QWidget* page, QWidget* scale) : QObject(page), scale_(scale) { page->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent) {
            if (scale_->hasFocus())
                scale_->clearFocus();
            scale_->setFocusPolicy(Qt::NoFocus);
        } else if (event->type() == QEvent::HideToParent) {
            scale_->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
private:
    QWidget* scale_;
};
} // namespace

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    QWidget* focus = focusWidget();
    if (threshold->ThresholdKey(focus, key))
        return;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
        if (wizard->WizardKey(key))
            return;
    QWidget::keyPressEvent(event);
}

void TfrmMain::ArrangeTabOrder()
{
    // The wizard's buttons left to right, then its cards and the scale; the
    // alignment page's tone switch after its one button.
    setTabOrder(btExit, btBack);
    setTabOrder(btBack, btNextStep);
    setTabOrder(btNextStep, btEndSetting);
    setTabOrder(btEndSetting, cbAlignTone);
    new CoveredScale(PanelUst, StepPaintBox1);
}
