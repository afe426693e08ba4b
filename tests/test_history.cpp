// The signal history: its time span, the walk figures and the CSV it is
// saved as.
#include <gtest/gtest.h>

#include "monitor/History.h"
#include "monitor/Threshold.h"

namespace {

HistoryPoint Point(int64_t t, int signal, bool alarm, int step = 8, int mode = 0)
{
    HistoryPoint p;
    p.timeMs = t;
    p.address = 1;
    p.mode = mode;
    p.signal = signal;
    p.level = 100 + signal % 7;
    p.thresholdStep = step;
    p.threshold = ThresholdSignal(step);
    p.alarm = alarm;
    return p;
}

TEST(History, KeepsTenMinutesBehindTheNewestPoint)
{
    SignalHistory h;
    const int64_t t0 = 1'800'000'000'000;
    h.Add(Point(t0, 10, false));
    h.Add(Point(t0 + 1000, 11, false));
    h.Add(Point(t0 + 600'000, 12, false));   // exactly ten minutes after the first: it stays
    EXPECT_EQ(h.Points().size(), 3u);
    h.Add(Point(t0 + 600'001, 13, false));
    ASSERT_EQ(h.Points().size(), 3u);
    EXPECT_EQ(h.Points().front().signal, 11);
    EXPECT_EQ(h.Dropped(), 1u);
}

TEST(History, WalkCountsAlarmsFirstAlarmAndLeastMargin)
{
    SignalHistory h;
    const int64_t t0 = 1'800'000'000'000;
    h.Add(Point(t0, 95, true));   // before the walk: not counted
    h.StartWalk(t0 + 100);
    // signal, alarm; threshold 93 (step 8) except where the step changes
    const struct {
        int64_t dt;
        int signal;
        bool alarm;
        int step;
        int mode;
    } polls[] = {
        {200, 40, false, 8, 0},   {300, 100, true, 8, 0},  {400, 120, true, 8, 0},
        {500, 60, false, 8, 0},   {600, 70, false, 3, 0},  {700, 99, true, 3, 0},
        {800, 99, true, 3, 0},    {900, 10, false, 3, 1},  {1000, 30, false, 3, 0},
    };
    for (const auto& p : polls)
        h.Add(Point(t0 + p.dt, p.signal, p.alarm, p.step, p.mode));
    h.StopWalk(t0 + 1100);
    h.Add(Point(t0 + 1200, 200, true));   // after the walk: not counted
    ASSERT_EQ(h.Walks().size(), 1u);
    const WalkResult& w = h.Walks()[0];
    EXPECT_EQ(w.number, 1);
    EXPECT_EQ(w.alarms, 2);
    EXPECT_EQ(w.firstAlarmMs, 200);
    // Least of threshold − signal over the normal-mode polls: 93 − 120 = −27
    // at step 8, but step 3 puts the threshold at 67: 67 − 99 = −32.
    EXPECT_EQ(ThresholdSignal(3), 67);
    EXPECT_EQ(w.leastMargin, -32);
    EXPECT_EQ(w.stopMs, t0 + 1100);

    // A walk that starts in a standing alarm counts it at once; one without
    // any poll has no margin.
    h.StartWalk(t0 + 1300);
    h.Add(Point(t0 + 1300, 150, true));
    h.StopWalk(t0 + 1400);
    h.StartWalk(t0 + 1500);
    h.StopWalk(t0 + 1600);
    ASSERT_EQ(h.Walks().size(), 3u);
    EXPECT_EQ(h.Walks()[1].alarms, 1);
    EXPECT_EQ(h.Walks()[1].firstAlarmMs, 0);
    EXPECT_EQ(h.Walks()[2].alarms, 0);
    EXPECT_EQ(h.Walks()[2].firstAlarmMs, -1);
    EXPECT_FALSE(h.Walks()[2].leastMargin.has_value());
}

TEST(History, CsvReadsBackToTheSamePointsAndWalks)
{
    SignalHistory h;
    const int64_t t0 = 1'800'000'000'123;
    HistoryPoint unread = Point(t0 - 500, 41, false);
    unread.level.reset();   // before the sensor reported any level
    h.Add(unread);
    h.Add(Point(t0, 40, false));
    h.StartWalk(t0 + 5);
    h.Add(Point(t0 + 61, 120, true, 15));
    h.Add(Point(t0 + 999, 7, false, 0, 1));
    h.StopWalk(t0 + 1000);
    h.StartWalk(t0 + 1001);   // still under way when saved
    const std::string csv = h.Csv();
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "time,address,mode,signal,level,threshold_step,threshold,alarm");
    EXPECT_NE(csv.find("2027-01-15T08:00:00.123Z,1,0,40,"), std::string::npos);
    EXPECT_NE(csv.find("2027-01-15T07:59:59.623Z,1,0,41,,8,93,0\n"), std::string::npos) << csv;

    std::vector<HistoryPoint> points;
    std::vector<WalkResult> walks;
    ASSERT_TRUE(SignalHistory::ParseCsv(csv, points, walks));
    EXPECT_EQ(points, std::vector<HistoryPoint>(h.Points().begin(), h.Points().end()));
    EXPECT_EQ(walks, h.Walks());

    for (const char* bad : {"", "time,x\n", "time,address,mode,signal,level,threshold_step,threshold,alarm\nnow,1,0,1,1,1,1,0\n",
                            "time,address,mode,signal,level,threshold_step,threshold,alarm\n"
                            "2027-01-15T08:00:00.123Z,1,0,40,1,8,93,2\n"})
        EXPECT_FALSE(SignalHistory::ParseCsv(bad, points, walks)) << bad;
}

TEST(Threshold, SignalPassesWhereTheGaugeReachesItsThresholdLine)
{
    // The line stands at 2.2 / 3 of the gauge of 154: progress 112.93.
    for (int step = 0; step <= 15; ++step) {
        const int t = ThresholdSignal(step);
        EXPECT_GE(GaugeProgress(step, t), 113) << step;
        EXPECT_LE(GaugeProgress(step, t - 1), 112) << step;
        EXPECT_TRUE(SignalPassesThreshold(step, t));
        EXPECT_FALSE(SignalPassesThreshold(step, t - 1));
    }
    EXPECT_EQ(ThresholdSignal(0), 52);
    EXPECT_EQ(ThresholdSignal(15), 129);
}

} // namespace
