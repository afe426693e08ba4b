// Parts shared by the three small dialogs of adjust/.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <optional>

#include "platform/Controls.h"

namespace adjust_detail {

template <typename Kind>
Kind* Add(QWidget* parent, const QString& name, int l, int t, int w, int h, const QString& text = {})
{
    auto* c = new Kind(parent);
    c->setObjectName(name);
    c->setGeometry(l, t, w, h);
    if (!text.isEmpty())
        SetCaption(c, text);
    return c;
}

// Keeps a dialog from being minimised: a window manager that offers the
// button anyway (some draw every button of their title bar) would hide the
// modal dialog and leave the main window blocked with nothing to click.
class StayNormal : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && dialog && dialog->isMinimized())
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->showNormal();
                dialog->activateWindow();
            });
        return false;
    }
};

// A fixed client area with a dialog border whose title bar offers only the
// close button (it cancels, as Escape does) and that cannot be minimised,
// the skinned panel over all of it, and the dialogs' font.
inline TsPanel* PrepareDialog(QDialog* dialog, const char* name, int width, int height)
{
    dialog->setObjectName(name);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->installEventFilter(new StayNormal(dialog));
    dialog->setFixedSize(width, height);
    SetSkinSection(dialog, "FORM");
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    dialog->setFont(font);
    return Add<TsPanel>(dialog, "sPanel1", 0, 0, width, height);
}

// The prompt at the top, centred by its text: left = (dialog width − width) ÷ 2.
inline void CentrePrompt(QDialog* dialog, TsLabel* prompt)
{
    prompt->adjustSize();
    prompt->move((dialog->width() - prompt->width()) / 2, prompt->y());
}

// The "OK" button with its hover look; Enter presses it wherever the focus is.
inline TsButton* AddOkButton(QWidget* parent, int l, int t, int w, int h)
{
    auto* ok = Add<TsButton>(parent, "btOK", l, t, w, h, "OK");
    ok->setDefault(true);
    HoverSkin::Attach(ok);
    return ok;
}

// Shows a dialog modally. What was chosen when it was closed with "OK" (or
// Enter); empty when it was cancelled (Escape, the title bar's close
// button), and when the dialog's own choice is empty.
template <typename Dialog>
std::optional<int> ChoiceOf(Dialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

} // namespace adjust_detail
