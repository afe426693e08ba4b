// TfrmOverview: the whole line at a glance. One tile per sensor of the last
// search, in address order, each fed by the poll worker's rotation with one
// snapshot per exchange: address, model, letter, the state lamp (norm,
// alarm, alignment mode, no answer), the signal against its threshold as a
// small bar, the received level band, the supply verdict and the alarm
// onsets counted since the window opened.
//
// The window knows the main window only through OverviewHost. The rotation
// runs while the window is shown and stops when it is hidden or goes away.
// Snapshots of an older rotation and of sensors without a tile are dropped,
// so a reply can only ever land on its own sensor's tile.
#pragma once

#include <QWidget>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "monitor/Testthread.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QTimer;

// What the overview needs of the main window.
class OverviewHost {
public:
    virtual ~OverviewHost() = default;
    // The sensors found by the last search (type code 0 where not known).
    virtual std::vector<LineMember> LineMembers() const = 0;
    // The address of the sensor the main window shows, -1 for none.
    virtual int ShownAddress() const = 0;
    // Starts the poll worker's rotation over members, snapshots to view
    // (queued to context); returns its generation, 0 when it cannot run.
    virtual long StartRotation(const std::vector<LineMember>& members, LineView* view, QObject* context) = 0;
    virtual void StopRotation() = 0;
    // Selects that sensor in the main window as a choice in its address list does.
    virtual void ChooseSensor(int address) = 0;
};

enum class TileLamp { Waiting, Norm, Alarm, Alignment, NoAnswer };

// One sensor's tile.
class OverviewTile : public QWidget {
    Q_OBJECT
public:
    OverviewTile(int address, uint8_t typeCode, QWidget* parent);

    int Address() const { return address_; }
    // Takes a snapshot of this tile's sensor; repaints only what it changed.
    void Take(const LineSnapshot& snapshot);
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    TileLamp Lamp() const;
    int AlarmOnsets() const { return onsets_; }
    const LineSnapshot& Last() const { return last_; }
    bool HasSnapshot() const { return taken_; }
    // The lines of text the tile shows, top to bottom (for inspection too).
    QStringList Lines() const;

signals:
    void chosen(int address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QSize sizeHint() const override { return {186, 132}; }

private:
    int address_;
    uint8_t typeCode_;
    bool shown_ = false;
    bool taken_ = false;
    LineSnapshot last_;
    int onsets_ = 0;
};

class TfrmOverview : public QWidget, public LineView {
    Q_OBJECT
public:
    TfrmOverview(std::unique_ptr<OverviewHost> host, QWidget* parent = nullptr);
    ~TfrmOverview() override;

    // LineView: one exchange of the rotation (window thread).
    void ShowLineSnapshot(const LineSnapshot& snapshot) override;
    void ApplyTexts();
    // The size it opens at: eight tiles a row and four rows, or on a screen
    // with less room (its available area) as much as fits with the frame and
    // title bar, the tiles scrolling.
    static QSize StartSize(const QSize& room);
    // Rebuilds the tiles when the line of the main window changed (a new
    // search, an address change) and restarts the rotation over it; marks
    // the shown sensor. Runs on a timer while the window is shown.
    void FollowLine();

    std::vector<int> TileAddresses() const;
    OverviewTile* Tile(int address) const;
    long Generation() const { return generation_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Rebuild(const std::vector<LineMember>& members);
    void StartRotation();

    std::unique_ptr<OverviewHost> host_;
    std::vector<LineMember> members_;
    std::map<int, OverviewTile*> tiles_;
    long generation_ = 0;
    QLabel* lbHint = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QTimer* TimerFollow = nullptr;
};
