// The frame log and signal history windows of the main window: made hidden
// with it, opened by their top-bar buttons and by Ctrl+L and Ctrl+H.
#include <QShortcut>
#include <QTimer>

#include "app/Mainform.h"
#include "app/State.h"
#include "monitor/Framelogform.h"
#include "monitor/Historyform.h"

namespace {
// Brings a tool window up in front, where it was last.
void Present(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void TfrmMain::CreateViewers()
{
    frmFrameLog = new TfrmFrameLog(comPort, this);
    frmHistory = new TfrmHistory(this);
    connect(sbtFrameLog, &QAbstractButton::clicked, this, [this] { sbtFrameLogClick(); });
    connect(sbtHistory, &QAbstractButton::clicked, this, [this] { sbtHistoryClick(); });
    // The keys work in the main window and in both tool windows.
    for (QWidget* owner : {static_cast<QWidget*>(this), static_cast<QWidget*>(frmFrameLog),
                           static_cast<QWidget*>(frmHistory)}) {
        auto* log = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), owner);
        connect(log, &QShortcut::activated, this, [this] { sbtFrameLogClick(); });
        auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), owner);
        connect(history, &QShortcut::activated, this, [this] { sbtHistoryClick(); });
    }
    // VELTCONFIG_VIEWERS="framelog,history" opens them with the window, as a
    // standing watch (and for the monitoring benchmark).
    const QStringList open = qEnvironmentVariable("VELTCONFIG_VIEWERS").split(',', Qt::SkipEmptyParts);
    if (!open.isEmpty())
        QTimer::singleShot(0, this, [this, open] {
            // Beside the main window, without taking its focus.
            for (auto [name, viewer] : {std::pair<QString, QWidget*>{QStringLiteral("framelog"), frmFrameLog},
                                        std::pair<QString, QWidget*>{QStringLiteral("history"), frmHistory}})
                if (open.contains(name)) {
                    viewer->setAttribute(Qt::WA_ShowWithoutActivating);
                    viewer->show();
                    viewer->setAttribute(Qt::WA_ShowWithoutActivating, false);
                }
        });
}

void TfrmMain::sbtFrameLogClick()
{
    CloseLanguagePanel();
    Present(frmFrameLog);
}

void TfrmMain::sbtHistoryClick()
{
    CloseLanguagePanel();
    Present(frmHistory);
}
