// report: a commissioning report of every sensor on the line, as CSV, as one
// printable HTML page, or as PDF through Qt's PDF writer (no window needed).
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>

#include "cli/Cli.h"
#include "monitor/Levels.h"
#include "monitor/Threshold.h"

#ifndef VELTCTL_VERSION
// Used only when the build defines no version; the text then appears on the HTML page's line under
// the heading and in the PDF's creator field.
#define VELTCTL_VERSION "0.0.0"
#endif

namespace veltctl {
namespace {

// One line of the report: a sensor that the search found and that was then read, or an address
// that answered late or badly. For the latter, answered stays false and typeCode stays 0, and only
// address and reason are set, so Cells fills no more than address, model, type and verdict for it.
struct Row {
    int address = 0;
    uint8_t typeCode = 0;
    bool answered = false;
    std::string reason;     // why it did not answer
    SensorReading reading;
};

// CSV header names, one per cell in the order Cells fills them. kHeadings below holds the same
// order in words for the HTML table, so a column added to one array must be added to the other and
// to kWidths at the same index.
const char* const kColumns[] = {"address", "model", "typeCode", "firmware", "letter", "speedRange",
                                "thresholdStep", "mode", "signalValue", "levelPercent", "levelBand",
                                "supplyVolts", "supplyVerdict", "alarm", "time", "verdict"};
const char* const kHeadings[] = {"Address", "Model", "Type", "Firmware", "Letter", "Speed (m/s)",
                                 "Threshold", "Mode", "Signal", "Level %", "Band", "Supply V", "Supply",
                                 "Alarm", "Read at", "Verdict"};
// Indices of the columns that are handled apart. ColVerdict is the last index, so a loop bound of
// ColVerdict covers every column but the verdict, which the HTML page shows on a row of its own.
enum Column { ColMode = 7, ColTime = 14, ColVerdict = 15 };

// Column widths in per cent of the page, so that names and times keep whole words.
// The page shows the verdict on a row of its own under each sensor.
const int kWidths[] = {6, 13, 4, 7, 5, 8, 7, 7, 5, 5, 7, 6, 5, 5, 10, 0};
// Keeps the width table and the column list the same length at compile time.
static_assert(std::size(kWidths) == std::size(kColumns));

// Text for a level band, used in the verdict and in the Band column; a value outside the four
// cases yields an empty text.
std::string BandText(LevelBand band)
{
    switch (band) {
    case LevelBand::NoSignal: return "no signal";
    case LevelBand::BelowMin: return "below MIN";
    case LevelBand::InRange: return "in range";
    case LevelBand::AboveMax: return "above MAX";
    }
    return "";
}

// 3 maps to "ok", 1 and 2 to "dangerous", and every other value, 0 included, to "no verdict";
// Verdict treats everything but 3 as an issue.
std::string SupplyText(int supplyState)
{
    if (supplyState == 3)
        return "ok";
    if (supplyState == 1 || supplyState == 2)
        return "dangerous";
    return "no verdict";
}

// Any type code other than the transmitter's counts as a receiver, including the 0 of unanswered
// rows; Verdict and Cells return for those rows before this test is reached.
bool IsReceiver(const Row& row) { return row.typeCode != TransmitterTypeCode; }

// "ok" when the sensor answers and, for a receiver, its supply is ok and its
// received level lies in the good band; otherwise what to check.
std::string Verdict(const Row& row)
{
    // Rows for late or spoilt addresses and for failed reads end here, with the reason recorded by
    // RunReport or ReadSensor.
    if (!row.answered)
        return "check: no answer (" + row.reason + ")";
    // A transmitter passes on its answer alone; mode, alarm, supply and level are judged for
    // receivers only.
    if (!IsReceiver(row))
        return "ok";
    // Issues are gathered in a fixed order (mode, alarm, supply, level) and joined with "; ".
    // Example: mode 0, alarm set, supplyState 1 and a level in range give "check: alarm; supply
    // dangerous".
    std::vector<std::string> issues;
    const SensorReading& r = row.reading;
    // A sensor in alignment mode or in alarm does not guard its zone as handed over.
    if (r.mode == 1)
        issues.push_back("alignment mode \u2014 zone not guarded");
    else if (r.mode != 0)
        issues.push_back("mode " + std::to_string(r.mode));
    if (r.alarm)
        issues.push_back("alarm");
    if (r.supplyState != 3)
        issues.push_back("supply " + SupplyText(r.supplyState));
    // Without a level reading the band cannot be judged, and that counts as an issue of its own.
    if (!r.levelRead)
        issues.push_back("level not reported");
    else if (BandOfLevel(r.receivedLevel) != LevelBand::InRange)
        issues.push_back("level " + BandText(BandOfLevel(r.receivedLevel)));
    // The exact text "ok" is what Html counts as good and colours green, so any other wording for
    // a passing sensor would be counted as one to check.
    if (issues.empty())
        return "ok";
    std::string text = "check: ";
    for (size_t i = 0; i < issues.size(); ++i)
        text += (i ? "; " : "") + issues[i];
    return text;
}

// Returns one cell per entry of kColumns, empty where nothing applies. Address, model, type and
// verdict are set for every row; firmware, letter and time only for a sensor that answered; the
// receiver columns only for a receiver; level percent and band only when a level was reported.
std::vector<std::string> Cells(const Row& row)
{
    const SensorReading& r = row.reading;
    const std::string model = ModelName(row.typeCode);
    std::vector<std::string> cells(std::size(kColumns));
    cells[0] = std::to_string(row.address);
    cells[1] = model;
    cells[2] = std::to_string(row.typeCode);
    cells[ColVerdict] = Verdict(row);
    if (!row.answered)
        return cells;
    cells[3] = std::to_string(r.firmwareMajor) + "." + std::to_string(r.firmwareMinor);
    // The letter is stored from 0 and shown from 1, so a stored 0 prints as "1".
    cells[4] = std::to_string(r.letter + 1);
    cells[ColTime] = r.time;
    if (!IsReceiver(row))
        return cells;
    cells[5] = SpeedRangeText(r.speed).toStdString();
    cells[6] = std::to_string(r.thresholdStep);
    // Mode 0 reads "normal", 1 reads "alignment", and any other mode shows its number.
    cells[ColMode] = r.mode == 0 ? "normal" : r.mode == 1 ? "alignment" : std::to_string(r.mode);
    cells[8] = std::to_string(r.signalValue);
    if (r.levelRead) {
        cells[9] = std::to_string(LevelPercent(r.receivedLevel));
        cells[10] = BandText(BandOfLevel(r.receivedLevel));
    }
    char volts[32];
    // Two decimals, e.g. 11.9 volts prints as "11.90".
    std::snprintf(volts, sizeof volts, "%.2f", static_cast<double>(r.supplyVolts));
    cells[11] = volts;
    cells[12] = SupplyText(r.supplyState);
    cells[13] = r.alarm ? "alarm" : "norm";
    return cells;
}

// A field is left bare unless it holds a comma, a double quote, CR or LF. Otherwise it is wrapped
// in quotes and each inner quote is doubled, so a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A header line built from kColumns, then one line of Cells per row, each line ending in a
// newline; the verdict is always the last field.
std::string Csv(const std::vector<Row>& rows)
{
    std::string text;
    for (size_t i = 0; i < std::size(kColumns); ++i)
        text += std::string(i ? "," : "") + kColumns[i];
    text += "\n";
    for (const auto& row : rows) {
        const auto cells = Cells(row);
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i ? "," : "") + CsvField(cells[i]);
        text += "\n";
    }
    return text;
}

// Replaces &, <, > and " with entities one character at a time, so an entity already in the text
// is escaped again: "&amp;" becomes "&amp;amp;".
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Who the report is for and from: printed in its head when given.
struct HandOver {
    // An empty field is left out of the page head; when all three are empty there is no head line
    // at all.
    std::string site, customer, engineer;
};

// Builds one self-contained page: styles, the optional hand-over line, a line with port, read time
// and version, a count of good sensors, then for each row a table row of fifteen cells and a
// full-width verdict row, and finally a signature line.
std::string Html(const std::vector<Row>& rows, const std::string& port, const std::string& created,
                 const HandOver& handOver)
{
    // good counts rows whose verdict is exactly "ok"; the "to check" figure is the row count minus
    // this, e.g. 7 rows with 5 ok print "7 sensors, 5 ok, 2 to check".
    const auto good = std::count_if(rows.begin(), rows.end(), [](const Row& r) { return Verdict(r) == "ok"; });
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Commissioning report " + Escape(port) + "</title>\n"
        "<style>\n"
        "body { font-family: 'DejaVu Sans', Arial, sans-serif; font-size: 10pt; margin: 1.5em; }\n"
        "h1 { font-size: 16pt; margin: 0 0 0.3em 0; }\n"
        "p { margin: 0.2em 0; }\n"
        "table { border-collapse: collapse; margin-top: 1em; width: 100%; }\n"
        "th, td { border: 1px solid #666; padding: 3px 5px; text-align: left; vertical-align: top; }\n"
        "th { background: #e6e6e6; }\n"
        "td.ok { color: #1f7a1f; font-weight: bold; }\n"
        "td.check { color: #c00000; font-weight: bold; }\n"
        "td.nowrap { white-space: nowrap; }\n"
        "p.sign { margin-top: 3em; }\n"
        "@page { size: A4 landscape; margin: 12mm; }\n"
        "@media print { body { margin: 0; } th { background: #e6e6e6 !important; } }\n"
        "</style>\n</head>\n<body>\n"
        "<h1>Commissioning report</h1>\n";
    const std::pair<const char*, const std::string*> heads[] = {
        {"Site", &handOver.site}, {"Customer", &handOver.customer}, {"Engineer", &handOver.engineer}};
    std::string head;
    // Given fields are joined with a middle dot, e.g. only site A and engineer B give "Site: A ·
    // Engineer: B".
    for (const auto& [label, value] : heads)
        if (!value->empty())
            head += std::string(head.empty() ? "" : " &middot; ") + label + ": " + Escape(*value);
    if (!head.empty())
        html += "<p>" + head + "</p>\n";
    html += "<p>Line: " + Escape(port) + " &middot; read " + Escape(created) + " &middot; veltctl " +
            VELTCTL_VERSION + "</p>\n";
    html += "<p>" + std::to_string(rows.size()) + " sensors, " + std::to_string(good) + " ok, " +
            std::to_string(rows.size() - static_cast<size_t>(good)) + " to check</p>\n";
    html += "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>";
    // Headings and widths for columns 0 to 14; the verdict column, whose width is 0, gets no
    // heading.
    for (size_t i = 0; i < ColVerdict; ++i)
        html += "<th width=\"" + std::to_string(kWidths[i]) + "%\">" + Escape(kHeadings[i]) + "</th>";
    html += "</tr>\n";
    for (const auto& row : rows) {
        const auto cells = Cells(row);
        html += "<tr>";
        for (size_t i = 0; i < cells.size(); ++i) {
            // The verdict cell is written below as a row of its own.
            if (i == ColVerdict)
                break;
            // Model names are never broken inside a word.
            html += i == 1 ? std::string("<td class=\"nowrap\">") : std::string("<td>");
            // The time without its zone and with a blank, so that it wraps at the blank.
            std::string text = cells[i];
            // TimeStamp's text starts with the date, a "T" and an eight-character time. Keeping
            // characters 0 to 9 and 11 to 18 puts a blank in place of the "T" and drops the zone.
            // Shorter texts, such as the empty time of an unanswered row, stay as they are.
            if (i == ColTime && text.size() >= 19)
                text = text.substr(0, 10) + " " + text.substr(11, 8);
            // The threshold step with the signal value it stands for.
            if (i == 6 && !text.empty())
                text += " (signal " + std::to_string(ThresholdSignal(row.reading.thresholdStep)) + ")";
            html += Escape(text) + "</td>";
        }
        html += "</tr>\n";
        // The verdict on one line, the width of the table.
        const std::string& verdict = cells[ColVerdict];
        // The colspan is 15, the number of visible columns; the class picks the green "ok" or the
        // red "check" style defined in the head.
        html += "<tr><td colspan=\"" + std::to_string(int(ColVerdict)) + "\" class=\"" +
                (verdict == "ok" ? "ok" : "check") + "\">" + Escape(verdict) + "</td></tr>\n";
    }
    html += "</table>\n";
    html += "<p class=\"sign\">Handed over: ______________________________ "
            "(signature) &nbsp;&nbsp; Date: ________________</p>\n";
    html += "</body>\n</html>\n";
    return html;
}

// Renders the page with QTextDocument into a temporary file beside path and then renames it into
// place, so path is replaced only by a finished file. On failure, reason is set and false is
// returned.
bool WritePdf(const std::string& path, const std::string& html, std::string& reason)
{
    // Nothing is shown: the offscreen platform is enough for text layout.
    // Qt's notes about the environment (no runtime directory and the like)
    // are no business of the report's reader.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "veltctl: %s\n", qPrintable(message));
        });
    // Together with the handler installed above, only critical and fatal Qt messages reach
    // standard error during the call; the destructor of Restore puts the previous handler back on
    // every return path.
    struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    std::unique_ptr<QGuiApplication> app;
    // Text layout needs a QGuiApplication. One is created only when the program has none, with the
    // offscreen platform chosen before construction, and it is destroyed when the function
    // returns. argc and argv are static because Qt requires them to stay valid while the
    // application lives.
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "veltctl";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const std::string temporary = path + ".part";
    bool written = false;
    {
        // The enclosing block ends the writer and the document before the file is looked for and
        // renamed.
        QPdfWriter writer(QString::fromStdString(temporary));
        writer.setTitle("Commissioning report");
        writer.setCreator("veltctl " VELTCTL_VERSION);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        // Laid out at screen resolution, so that the table spans the page as
        // it does in a browser.
        writer.setResolution(96);
        QTextDocument document;
        document.setHtml(QString::fromStdString(html));
        // A page a quarter larger than the paper: print() scales it down to
        // the paper, which gives the sixteen columns room for whole words.
        document.setPageSize(QSizeF(writer.width() * 1.25, writer.height() * 1.25));
        document.print(&writer);
        written = true;
    }
    // Whether the temporary file exists is the test that the writer produced output.
    FILE* check = std::fopen(temporary.c_str(), "rb");
    if (!written || !check) {
        reason = "the PDF writer produced no file";
        return false;
    }
    std::fclose(check);
    // When the rename fails, the errno text becomes the reason and the temporary file is removed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Returns the lower-cased suffix, dot included, when the last dot comes after the last '/', and
// empty otherwise. "out/Report.PDF" gives ".pdf"; "dir.v2/report" gives "" because its dot lies
// before the slash.
std::string Suffix(const std::string& path)
{
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string suffix = path.substr(dot);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix;
}

} // namespace

int RunReport(const CommandArgs& o, Context& ctx)
{
    // -o is required; a report has no default output.
    const std::string file = o.Value("-o");
    if (file.empty()) {
        ctx.err << "veltctl: report needs -o FILE (.csv, .html or .pdf)\n";
        return ExitUsage;
    }
    const std::string suffix = Suffix(file);
    // ".htm" is accepted and is written as HTML by the last branch below. Without a suffix, the
    // message names the whole file.
    if (suffix != ".csv" && suffix != ".html" && suffix != ".htm" && suffix != ".pdf") {
        ctx.err << "veltctl: report writes .csv, .html or .pdf, not " << (suffix.empty() ? file : suffix) << "\n";
        return ExitUsage;
    }

    std::string reason;
    // Before the search, which takes a while: a file that cannot be written.
    if (!CanWriteFile(file, reason)) {
        ctx.err << "veltctl: cannot write " << file << ": " << reason << "\n";
        return ExitUsage;
    }
    VELTComPort port;
    PortSettings settings;
    VELTDORSA1 record(0, port);
    ScanResult found;
    // Only a usage error, or a line where nothing answered at all, ends the command after this
    // call. A search that found late or spoilt addresses but no sensor still writes a report of
    // those rows.
    const int searched = SearchLine(o.positional.empty() ? "" : o.positional[0], o.timeout, ctx, port, settings,
                                    record, found);
    // Addresses where something answered badly or late are rows to check, not left out.
    if (searched == ExitUsage || (!found.found && found.late.empty() && found.spoilt.empty()))
        return searched;
    const std::string portName = "COM" + std::to_string(found.comNumber);
    const std::string created = TimeStamp();
    const HandOver handOver{o.Value("--site"), o.Value("--customer"), o.Value("--engineer")};
    std::vector<Row> rows;
    // A search that named late or spoilt addresses already returns ExitNoAnswer, so such a report
    // ends with status 1 even when every found sensor reads well.
    bool allAnswered = searched == ExitOk;
    for (const auto& [address, ms] : found.late) {
        Row row;
        row.address = address;
        // The delay is rounded to the nearest 10 ms, with 10 as the least: 123 ms gives 128/10*10
        // = 120, and 3 ms gives 10.
        row.reason = "answered about " + std::to_string(std::max(10, (ms + 5) / 10 * 10)) +
                     " ms after the time-out; try --timeout";
        rows.push_back(row);
    }
    for (const auto& bad : found.spoilt) {
        Row row;
        row.address = bad.address;
        // At this stage a link error is reported as a short reply; other results use Describe's
        // text.
        row.reason = bad.result == ResultLinkError ? "short reply" : Describe(bad.result);
        rows.push_back(row);
    }
    for (const auto& [address, code] : found.sensors) {
        Row row;
        row.address = address;
        row.typeCode = code;
        // Reads the sensor with its received level. A failed read is reported on standard error
        // with port and address, and the sensor stays in the report as a row to check.
        row.answered = ReadSensor(record, static_cast<uint8_t>(address), true, row.reading, row.reason);
        if (!row.answered) {
            ctx.err << "veltctl: " << Where(portName, address) << row.reason << "\n";
            allAnswered = false;
        }
        rows.push_back(row);
    }
    // The three lists are appended one after another, and sorting by address interleaves them.
    // SearchLine has already removed late and spoilt entries at addresses where a sensor was
    // found.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.address < b.address; });

    bool written;
    if (suffix == ".csv")
        written = WriteFileAtomically(file, Csv(rows), reason);
    else if (suffix == ".pdf")
        written = WritePdf(file, Html(rows, portName, created, handOver), reason);
    else
        written = WriteFileAtomically(file, Html(rows, portName, created, handOver), reason);
    if (!written) {
        ctx.err << "veltctl: cannot write " << file << ": " << reason << "\n";
        return ExitUsage;
    }
    // 0 only when the search was clean and every sensor was read; 1 otherwise. Write failures
    // returned ExitUsage above.
    return allAnswered ? ExitOk : ExitNoAnswer;
}

} // namespace veltctl
