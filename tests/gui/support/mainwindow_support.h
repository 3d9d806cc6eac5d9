// Helpers for the main window's tests: real MP3 files with or without a trailer, and a window
// that starts with a private settings folder (and a settings file the test prepares) and
// records its message boxes instead of showing them.
#pragma once

#include "gui/support/form_access.h"
#include "gui/support/recording_message_boxes.h"
#include "mainwindow/mForm.h"
#include "support/test_files.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QComboBox;

// The items of a combo box, in order.
QStringList Items(const QComboBox* box);

// Real MPEG audio (lame) followed by `trailer` when it is not empty.
void WriteMp3(const std::string& path, const Bytes& trailer = {});

class WindowUnderTest {
public:
    // settings: the text of the settings file before the window starts; nullopt: no file.
    // The window is shown unless `show` is false. The scan of the folder the settings name is
    // waited for. stateHome: the XDG_STATE_HOME the window keeps its journal in; empty: a new
    // empty folder.
    explicit WindowUnderTest(const std::optional<std::string>& settings = std::nullopt, bool show = true,
                             const std::string& stateHome = {});
    ~WindowUnderTest();
    WindowUnderTest(const WindowUnderTest&) = delete;
    WindowUnderTest& operator=(const WindowUnderTest&) = delete;

    TForm1& form() { return *form_; }
    // The window's controls: w->Grid.
    const TForm1Controls* operator->() const { return &form_->controls(); }
    // Its state and the handlers a test calls directly.
    TForm1Access access() { return TForm1Access(*form_); }
    RecordingMessageBoxes boxes;

    std::string settingsPath() const;
    // Destroys the window, which writes its settings, and returns the settings file's text
    // (empty when there is none).
    std::string closeAndReadSettings();

    // Makes a folder current in the tree, as a click on its node does, and waits for its scan.
    void selectFolder(const std::string& path);
    // Wait (with a generous deadline) until the folder scan, or the batch command, under way
    // has ended; true at once when none is running. False when the deadline passed.
    [[nodiscard]] bool waitForScan();
    [[nodiscard]] bool waitForCommand();
    // The command and the folder read again after it: both ended.
    [[nodiscard]] bool waitForWork();
    // The cells of one column over the file rows, top to bottom.
    QStringList column(int col) const;
    QStringList marks() const { return column(0); }
    // File rows (1-based) that are shown.
    QList<int> shownRows() const;
    void setMarks(const QList<int>& markedRows);
    // A click and a double click on a file row, as the user does them.
    void doubleClickRow(int row);

private:
    TempDir config_;
    TempDir state_;
    std::unique_ptr<TForm1> form_;
};
