// The frame log and signal history windows of the main window: the log made
// hidden with it, the history at its first use; opened by their top-bar
// buttons and by Ctrl+L and Ctrl+H (the line overview's Ctrl+O too).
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

// Ctrl+L and Ctrl+H in owner open the frame log and the history.
void TfrmMain::AddViewerKeys(QWidget* owner)
{
    auto* log = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), owner);
    connect(log, &QShortcut::activated, this, [this] { sbtFrameLogClick(); });
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), owner);
    connect(history, &QShortcut::activated, this, [this] { sbtHistoryClick(); });
    auto* overview = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), owner);
    connect(overview, &QShortcut::activated, this, [this] { sbtOverviewClick(); });
}

void TfrmMain::CreateViewers()
{
    frmFrameLog = new TfrmFrameLog(comPort, this);
    connect(&Events(), &FormEvents::languageChanged, frmFrameLog, [log = frmFrameLog] { log->ApplyTexts(); });
    connect(sbtFrameLog, &QAbstractButton::clicked, this, [this] { sbtFrameLogClick(); });
    connect(sbtHistory, &QAbstractButton::clicked, this, [this] { sbtHistoryClick(); });
    // The keys work in the main window and in both tool windows.
    AddViewerKeys(this);
    AddViewerKeys(frmFrameLog);
    CreateOverview();
    // VELTCONFIG_VIEWERS="framelog,history" opens them with the window, as a
    // standing watch (and for the monitoring benchmark).
    const QStringList open = qEnvironmentVariable("VELTCONFIG_VIEWERS").split(',', Qt::SkipEmptyParts);
    if (!open.isEmpty())
        QTimer::singleShot(0, this, [this, open] {
            // Beside the main window, without taking its focus.
            for (const QString& name : {QStringLiteral("framelog"), QStringLiteral("history")})
                if (open.contains(name)) {
                    QWidget* viewer = name == QLatin1String("framelog") ? static_cast<QWidget*>(frmFrameLog)
                                                                        : HistoryWindow();
                    viewer->setAttribute(Qt::WA_ShowWithoutActivating);
                    viewer->show();
                    viewer->setAttribute(Qt::WA_ShowWithoutActivating, false);
                }
        });
}

TfrmHistory* TfrmMain::HistoryWindow()
{
    if (!frmHistory) {
        frmHistory = new TfrmHistory(this);
        connect(&Events(), &FormEvents::languageChanged, frmHistory, [h = frmHistory] { h->ApplyTexts(); });
        AddViewerKeys(frmHistory);
    }
    return frmHistory;
}

void TfrmMain::sbtFrameLogClick()
{
    CloseLanguagePanel();
    Present(frmFrameLog);
}

void TfrmMain::sbtHistoryClick()
{
    CloseLanguagePanel();
    Present(HistoryWindow());
}
