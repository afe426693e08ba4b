// TfrmFrameLog: the frames on the line as the link reports them, newest at
// the bottom, from a ring of the newest 20 000 (link/FrameRing.h).
//
// The link's observer only queues the frames (on the exchanging thread); a
// timer on the window thread collects them a few times a second and shows
// them as one batch, so the window costs the poll worker nothing and redraws
// at most at the timer's rate. The ring collects while the window is hidden,
// so opening it shows what went before.
#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <deque>
#include <functional>

#include "link/FrameRing.h"

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;
class VELTComPort;

// The ring as rows, filtered by address (a reply counts for the address of
// its request). Only the rows on screen are ever formatted.
class FrameLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FrameLogModel(FrameRing& ring, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Collects what the link queued and shows it; returns the frames added.
    size_t Collect();
    void Clear();
    // -1 for every address.
    void SetFilter(int address);
    int Filter() const { return filter_; }
    const FrameRecord* FrameAt(int row) const;
    QString LineAt(int row) const;

private:
    bool Shows(const FrameRecord& f) const { return filter_ < 0 || f.address == filter_; }
    void Rebuild();

    FrameRing& ring_;
    int filter_ = -1;
    std::deque<uint64_t> rows_;   // sequence numbers of the frames shown
};

class TfrmFrameLog : public QWidget {
    Q_OBJECT
public:
    // Observes port from now on, until the window is destroyed.
    TfrmFrameLog(VELTComPort& port, QWidget* parent = nullptr);
    ~TfrmFrameLog() override;

    void ApplyTexts();
    // Collects the queued frames now (the timer does it while the window is shown).
    void FlushFrames();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void ClearFrames();
    // Address filter: -1 for all, else 0..31 or 255.
    void SetAddressFilter(int address);
    // Writes the lines shown, oldest first, to a UTF-8 text file.
    bool SaveText(const QString& path);

    FrameRing& Ring() { return ring_; }
    FrameLogModel* Model() { return model_; }

    // Asks for the file to save to (empty: cancelled); tests replace it.
    std::function<QString(QWidget* parent, const QString& title)> askSavePath;

    // The window's controls, made when it is first shown or first used
    // (EnsureControls): the log records from the start, the window costs the
    // start nothing. The timer is there from the start.
    void EnsureControls();
    QPushButton* btPause = nullptr;
    QPushButton* btClear = nullptr;
    QLabel* lbAddressFilter = nullptr;
    QComboBox* cbAddressFilter = nullptr;
    QPushButton* btSave = nullptr;
    QLabel* lbFrameCount = nullptr;
    QListView* lvFrames = nullptr;
    QTimer* TimerFlush = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowCount();
    void btSaveClick();

    VELTComPort& port_;
    FrameRing ring_;
    FrameLogModel* model_ = nullptr;
    bool paused_ = false;
};
