// The real main window in a scratch working directory, with recording message
// boxes and shell, and a way to answer the modal dialogs the start shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "../platform/FakeDialogs.h"
#include "adjust/ThresholdPart.h"
#include "app/Mainform.h"
#include "app/State.h"
#include "ui/Texts.h"
#include "wizard/WizardPart.h"

// Settings.ini for a start without the search-kind dialog: straight into the
// manual search screen, with the last COM port when comPort is above 0.
inline QByteArray ManualStartSettings(int language = 0, int comPort = 0)
{
    QByteArray s = "[General]\nLanguage=" + QByteArray::number(language) +
                   "\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n"   // Форма/Тип
                   "[\xd0\x9f\xd0\xbe\xd0\xb8\xd1\x81\xd0\xba]\n\xd0\xa2\xd0\xb8\xd0\xbf=1\n";   // Поиск/Тип
    if (comPort > 0)
        s += "[COM]\nNumber=" + QByteArray::number(comPort) + "\n";
    return s;
}

// Settings.ini for a start without the search-kind dialog into the automatic
// search.
inline QByteArray AutomaticStartSettings(int language = 0)
{
    return "[General]\nLanguage=" + QByteArray::number(language) +
           "\n[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf=0\n";
}

class WindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ClearMessages();
        StaticStart();
        // An earlier test that ended the program (QCoreApplication::exit with
        // no loop running) leaves the request to quit standing, and every
        // modal dialog after it would close at once; one turn of the
        // application's own loop clears it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    void TearDown() override
    {
        EXPECT_TRUE(pendingAnswers.empty()) << "a dialog the test expected never opened";
        guard.reset();
        window.reset();
        sensorRecord.reset();
        QDir::setCurrent(previous);
    }

    // The data files (flags, glyphs, sound) beside Settings.ini, as installed.
    void CopyDataFiles()
    {
        QDir source(VELT_DATA_DIR "/image");
        QDir().mkpath("image");
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), "image/" + name);
    }

    void WriteSettings(const QByteArray& content)
    {
        QFile f("Settings.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray ReadSettings() const
    {
        QFile f("Settings.ini");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // Runs answer on the next modal dialog once it is open. Each call
    // answers one dialog; dialogsSeen counts those that opened.
    void AnswerNextDialog(std::function<void(QDialog*)> answer)
    {
        pendingAnswers.push_back(std::move(answer));
        ArmAnswer();
    }

    void MakeWindow()
    {
        window = std::make_unique<TfrmMain>();
    }

    // The window started on these settings and shown.
    void StartWindow(const QByteArray& settings)
    {
        WriteSettings(settings);
        MakeWindow();
        window->show();
    }

    std::unique_ptr<TfrmMain> window;
    FakeDialogs fake;
    int dialogsSeen = 0;

private:
    void ArmAnswer()
    {
        QTimer::singleShot(0, guard.get(), [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ArmAnswer();   // not open yet
                return;
            }
            ++dialogsSeen;
            auto answer = std::move(pendingAnswers.front());
            pendingAnswers.erase(pendingAnswers.begin());
            answer(dialog);
        });
    }

    QTemporaryDir dir;
    QString previous;
    std::unique_ptr<QObject> guard = std::make_unique<QObject>();
    std::vector<std::function<void(QDialog*)>> pendingAnswers;
};
