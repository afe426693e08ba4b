// Recording stand-ins for the message boxes and the shell, for any test of
// code that shows messages or opens links. Install them for one test with
// FakeDialogs (restores the real ones when it goes out of scope):
//
//     FakeDialogs fake;
//     window.OnAboutClick();
//     ASSERT_EQ(fake.boxes.shown.size(), 1u);
//     EXPECT_EQ(fake.shell.opened, QStringList{"mailto:..."});
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/Dialogs.h"

class RecordingMessageBoxes : public MessageBoxes {
public:
    enum class Kind { Message, Error, Question };
    struct Shown {
        Kind kind;
        QString text;
        QWidget* parent;
    };

    void ShowMessage(QWidget* parent, const QString& text) override { Record({Kind::Message, text, parent}); }
    void ShowError(QWidget* parent, const QString& text) override { Record({Kind::Error, text, parent}); }
    // Records the question and gives the answer set in yesAnswer.
    bool AskYesNo(QWidget* parent, const QString& text, const QString& = {}, const QString& = {}) override
    {
        Record({Kind::Question, text, parent});
        return yesAnswer;
    }

    // Texts of one kind, in the order shown.
    QStringList Texts(Kind kind) const
    {
        QStringList texts;
        for (const Shown& s : shown)
            if (s.kind == kind)
                texts.append(s.text);
        return texts;
    }
    QStringList Messages() const { return Texts(Kind::Message); }
    QStringList Errors() const { return Texts(Kind::Error); }
    QStringList Questions() const { return Texts(Kind::Question); }

    std::vector<Shown> shown;
    // What AskYesNo answers: Yes when true.
    bool yesAnswer = false;
    // Called for each box as it is "shown", e.g. to act while it would be open.
    std::function<void(const Shown&)> onShow;

private:
    void Record(const Shown& s)
    {
        shown.push_back(s);
        if (onShow)
            onShow(s);
    }
};

class RecordingShell : public Shell {
public:
    void Open(const QString& target) override { opened.append(target); }
    bool StartSelf() override
    {
        ++startSelfCalls;
        return startSelfResult;
    }

    QStringList opened;
    int startSelfCalls = 0;
    bool startSelfResult = true;  // what StartSelf answers
};

// Both fakes installed for the lifetime of the object.
struct FakeDialogs {
    FakeDialogs()
    {
        SetMessageBoxes(&boxes);
        SetShell(&shell);
    }
    ~FakeDialogs()
    {
        SetMessageBoxes(nullptr);
        SetShell(nullptr);
    }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    RecordingMessageBoxes boxes;
    RecordingShell shell;
};
