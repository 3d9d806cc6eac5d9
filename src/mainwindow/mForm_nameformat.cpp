// The controls that set the name engine's state: the pattern choice, the names' source, the free
// pattern box with its history, and the fifteen case buttons. Every change recomputes the
// proposed names.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "mainwindow/name_cells.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

using namespace brindlex;

namespace {

// The patterns of the choice's items; "Other" (the last item) takes the pattern box's text.
const char* const kChoicePatterns[] = {"%1 - %2", "%2", "%2 - %1", "%1 - %3 - %2", "%1 - %4 - %2", "%4. %2",
                                       "%4. %1 - %2"};
constexpr int kOtherItem = 7;

// The units digit of a case button's Tag.
CaseMode ModeOfTag(int tag) {
    switch (tag % 10) {
    case 1: return CaseMode::EachWordCapital;
    case 2: return CaseMode::AllUpper;
    case 3: return CaseMode::AllLower;
    case 4: return CaseMode::FirstWordCapital;
    default: return CaseMode::Unchanged;
    }
}

std::string PatternOf(const QString& text) {
    return text.toStdString();
}

} // namespace

// The proposed names of the marked rows under the present rules, from the tags the scan read,
// with the tag each comes from; unmarked rows keep theirs. Only those two columns change: the
// grid stays as it is. While "Name -> ID3" is chosen they preview the tags the names give instead.
void TForm1::RecomputeNames() {
    const NameRules rules = CurrentNameRules();
    scanRules_ = rules; // the rows a running scan still brings follow them too
    const NameProposer proposer(rules);
    const NameTagsRequest request = TagsFromNamesRequest();
    const bool toTags = NameToTags();
    const int count = std::min(static_cast<int>(Files.size()), FileRowCount());
    QStringList names, sources;
    names.reserve(count);
    sources.reserve(count);
    for (int row = 1; row <= count; ++row) {
        if (!IsMarked(row)) {
            names.append(Grid->Cells(2, row));
            sources.append(Grid->Cells(3, row));
            continue;
        }
        const ScannedFile& file = Files[row - 1];
        if (toTags) {
            const QStringList cells = TagsPreviewCells(PlanTagsFromName(file.Name, request));
            names.append(cells[0]);
            sources.append(cells[1]);
            continue;
        }
        const NameProposal proposal = proposer.Propose(file.Name, file.Tag, file.Id3v2.get());
        names.append(FileNameText(proposal.Name));
        sources.append(NameTagText(proposal.From));
    }
    Grid->setColumnCells(2, 1, names);
    Grid->setColumnCells(3, 1, sources);
}

void TForm1::rgNameSourceClick() {
    NamesFrom = rgNameSourceItems->checkedId() == 1 ? NameSource::Id3v2First : NameSource::Id3v1First;
    RecomputeNames();
}

void TForm1::SetNameSource(NameSource source) {
    rgNameSourceItems->button(source == NameSource::Id3v2First ? 1 : 0)->setChecked(true);
}

void TForm1::rgNamesClick() {
    cbNameFormat->setEnabled(false);
    const int item = rgNamesItems->checkedId();
    if (item == kOtherItem) {
        cbNameFormat->setEnabled(true);
        if (!cbNameFormat->currentText().isEmpty()) NamePattern = PatternOf(cbNameFormat->currentText());
    } else if (item >= 0 && item < kOtherItem) {
        NamePattern = kChoicePatterns[item];
    }
    RecomputeNames();
}

void TForm1::RadioButton1Click(QRadioButton* sender) {
    const int tag = sender->property("Tag").toInt();
    const CaseMode mode = ModeOfTag(tag);
    if (tag > 30)
        AlbumCase = mode;
    else if (tag > 20)
        TitleCase = mode;
    else if (tag > 10)
        ArtistCase = mode;
    RecomputeNames();
}

// Enter: a non-empty text becomes the pattern and joins the end of the history unless it is
// there already (in any letter case); the history keeps the newest ten.
void TForm1::cbNameFormatKeyPress() {
    const QString text = cbNameFormat->currentText();
    if (text.isEmpty()) return;
    NamePattern = PatternOf(text);
    RecomputeNames();
    AddToPatternHistory(cbNameFormat, text);
}

// A text that equals a history entry (in any letter case) is applied as if Enter was pressed,
// so choosing an entry from the list applies it at once.
void TForm1::cbNameFormatChange() {
    if (cbNameFormat->findText(cbNameFormat->currentText(), Qt::MatchFixedString) >= 0) cbNameFormatKeyPress();
}
