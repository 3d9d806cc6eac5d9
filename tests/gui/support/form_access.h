// The main window's private state and the handlers a test or benchmark calls directly, where no
// user action reaches them precisely (a handler run on its own, a recompute without a change).
// The controls are public through TForm1::controls().
#pragma once

#include "mainwindow/mForm.h"

#include <string>
#include <vector>

class TForm1Access {
public:
    explicit TForm1Access(TForm1& form) : form_(form) {}

    // ---- State ------------------------------------------------------------------------------
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const brindlex::ScannedFile& file : form_.Files) names.push_back(file.Name);
        return names;
    }
    bool ShowSelectedOnly() const { return form_.ShowSelectedOnly; }
    const std::string& CurrentFile() const { return form_.CurrentFile; }
    QWidget* LastEditField() const { return form_.LastEditField; }
    const std::string& NamePattern() const { return form_.NamePattern; }
    brindlex::NameCaseModes CaseModes() const { return form_.CaseModes(); }
    int FileRowCount() const { return form_.FileRowCount(); }
    int ActivePage() const { return form_.ActivePage(); }

    // ---- Handlers ---------------------------------------------------------------------------
    void FormResize() { form_.FormResize(); }
    void DirChange() { form_.DirChange(); }
    void GridClick() { form_.GridClick(); }
    void RecomputeNames() { form_.RecomputeNames(); }

private:
    TForm1& form_;
};
