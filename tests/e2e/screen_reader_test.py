"""Drives the real Brindlex window through AT-SPI as a screen reader does: only accessible
actions, selections, names and texts, no mouse and no keys. Run by screen_reader_test.sh, which
starts the window and makes the music folder (a.mp3 "Song" by "Band", b.mp3 "Other" by "Group",
c.mp3 "Third" by "Trio"); prints one line per step. The events it listens to are registered
before the window starts (an application learns reliably only of the listeners there are when
it starts): LISTENING is created once they are, and the window is started then.

Usage: screen_reader_test.py MUSIC_FOLDER LISTENING"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

DEADLINE = 120  # seconds for any one condition: the machine may be loaded
MUSIC, LISTENING = sys.argv[1:3]


def fail(message):
    print("FAIL: " + message, file=sys.stderr, flush=True)
    print("events heard: %s" % events[-20:], file=sys.stderr, flush=True)
    sys.exit(1)


# The events a screen reader hears, as (event type, source's name, detail1).
events = []


def heard(event):
    events.append((event.type, event.source.name if event.source else None, event.detail1))


def dispatch_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe):
    """Polls probe() until it gives a true value, which is returned; the events that came
    meanwhile are collected."""
    deadline = time.monotonic() + DEADLINE
    last_error = None
    while time.monotonic() < deadline:
        dispatch_events()
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # an object going away while the window changes
            last_error = error
        time.sleep(0.05)
    fail(f"{what} within {DEADLINE} s" + (f" (last error: {last_error})" if last_error else ""))


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
                                   pyatspi.ROLE_LIST):
            yield from descendants(child)


def find(node, role, name):
    for child in descendants(node):
        if child.getRole() == role and child.name == name:
            return child
    return None


def action(node, name):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return actions.doAction(i)
    fail(f"{node.getRoleName()} '{node.name}' has no action {name}")


def text_of(node):
    return node.queryText().getText(0, -1)


def row_of(table, column, name):
    for row in range(table.nRows):
        if table.getAccessibleAt(row, column).name == name:
            return row
    return -1


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


# The window, once it is on the accessibility bus. Nothing is cached: every read asks the program.
def brindlex():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Brindlex" and app.childCount > 0:
            return app
    return None


pyatspi.Registry.registerEventListener(heard, "object:state-changed:checked",
                                       "object:property-change:accessible-description")
open(LISTENING, "w").close()
app = wait_for("the program on the accessibility bus", brindlex)
app.set_cache_mask(Atspi.Cache.NONE)
window = app.getChildAtIndex(0)
tree = wait_for("the folder tree", lambda: find(window, pyatspi.ROLE_TREE, "Folders") or
                find(window, pyatspi.ROLE_TREE_TABLE, "Folders"))
grid = find(window, pyatspi.ROLE_TABLE, "Files")
grid_table = grid.queryTable()
print("found the window, the folder tree and the file grid", flush=True)

# ---- Rename flow ------------------------------------------------------------------------------
# The folder is chosen through the tree's table interface: its row is selected.
folders = tree.queryTable()
music_row = wait_for("the music folder in the tree", lambda: row_of(folders, 0, os.path.basename(MUSIC)) + 1) - 1
folders.addRowSelection(music_row)
wait_for("the music folder's three files in the grid", lambda: grid_table.nRows == 3)
print("chose the folder through the tree: 3 files listed", flush=True)

# A mark reads as a check box named by its file; its Toggle unmarks the file.
b_row = row_of(grid_table, 1, "b.mp3")
mark = grid_table.getAccessibleAt(b_row, 0)
if mark.getRole() != pyatspi.ROLE_CHECK_BOX or mark.name != "b.mp3" or not checked(mark):
    fail(f"b.mp3's mark reads as {mark.getRoleName()} '{mark.name}', checked={checked(mark)}")
action(mark, "Toggle")
wait_for("b.mp3's mark to be cleared", lambda: not checked(grid_table.getAccessibleAt(b_row, 0)))
wait_for("the event telling b.mp3's check box unchecked",
         lambda: ("object:state-changed:checked", "b.mp3", 0) in events)
print("b.mp3 unmarked through its check box", flush=True)

# "Show Selected Only" toggled by its action filters the rows: the unmarked file is no longer shown.
show_selected = find(window, pyatspi.ROLE_CHECK_BOX, "Show Selected Only")
action(show_selected, "Toggle")
wait_for("b.mp3's row hidden", lambda: not grid_table.getAccessibleAt(b_row, 1).getState().contains(
    pyatspi.STATE_SHOWING))
action(show_selected, "Toggle")
wait_for("b.mp3's row shown again", lambda: grid_table.getAccessibleAt(b_row, 1).getState().contains(
    pyatspi.STATE_SHOWING))
print("Show Selected Only hid and showed the unmarked row", flush=True)

# The Toggle of a pattern radio and of a case radio runs its handler: the proposed names follow.
action(find(window, pyatspi.ROLE_RADIO_BUTTON, "Title - Artist"), "Toggle")
a_row = row_of(grid_table, 1, "a.mp3")
wait_for("a.mp3's proposed name 'Song - Band.mp3'",
         lambda: grid_table.getAccessibleAt(a_row, 2).name == "Song - Band.mp3")
action(find(window, pyatspi.ROLE_RADIO_BUTTON, "TITLE"), "Toggle")
wait_for("a.mp3's proposed name 'SONG - Band.mp3'",
         lambda: grid_table.getAccessibleAt(a_row, 2).name == "SONG - Band.mp3")
print("proposed name read: SONG - Band.mp3", flush=True)

# The information line is readable text.
wait_for("the information line as text", lambda: "Hz" in text_of(find(window, pyatspi.ROLE_LABEL,
                                                                        "File information")))
print("information line: " + text_of(find(window, pyatspi.ROLE_LABEL, "File information")).replace("\n", " "),
      flush=True)

action(find(window, pyatspi.ROLE_PUSH_BUTTON, "Rename files"), "Press")
wait_for("a.mp3 renamed to 'SONG - Band.mp3'", lambda: os.path.exists(os.path.join(MUSIC, "SONG - Band.mp3")))
wait_for("c.mp3 renamed to 'THIRD - Trio.mp3'", lambda: os.path.exists(os.path.join(MUSIC, "THIRD - Trio.mp3")))
if not os.path.exists(os.path.join(MUSIC, "b.mp3")):
    fail("the unmarked b.mp3 was renamed: " + " ".join(sorted(os.listdir(MUSIC))))
wait_for("the grid listing the new names", lambda: row_of(grid_table, 1, "SONG - Band.mp3") >= 0)
print("renamed: " + ", ".join(sorted(os.listdir(MUSIC))), flush=True)

# ---- Editor flow ------------------------------------------------------------------------------
action(find(window, pyatspi.ROLE_PAGE_TAB, "Multi ID3 Editor"), "Press")
editor = find(window, pyatspi.ROLE_PANEL, "ID3")
title = find(editor, pyatspi.ROLE_TEXT, "Title")
save = find(editor, pyatspi.ROLE_PUSH_BUTTON, "Save")



def trailer_title(name):
    with open(os.path.join(MUSIC, name), "rb") as f:
        f.seek(-128, os.SEEK_END)
        trailer = f.read(128)
    if trailer[:3] != b"TAG":
        fail(f"{name} has no ID3v1 tag")
    return trailer[3:33].rstrip(b"\0 ").decode("latin-1")


# The second row, selected through the table interface, is the shown file (the first is current).
for row in grid_table.getSelectedRows():
    grid_table.removeRowSelection(row)
chosen = grid_table.getAccessibleAt(1, 1).name
grid_table.addRowSelection(1)
wait_for(f"{chosen}'s title in the editor", lambda: text_of(title) == trailer_title(chosen))
wait_for(f"the editor described by {chosen}", lambda: editor.description == f"Shown file: {chosen}")
print(f"{chosen} shown after selecting its row", flush=True)

# The title typed through the editable text interface is saved to that file; the editor moves on
# to the next file and says which.
title.queryEditableText().setTextContents("Spoken Title")
wait_for("the title field holding the new text", lambda: text_of(title) == "Spoken Title")
events.clear()
action(save, "Press")
wait_for(f"{chosen}'s title 'Spoken Title' on disk", lambda: trailer_title(chosen) == "Spoken Title")
following = grid_table.getAccessibleAt(2, 1).name
wait_for(f"the announcement 'Shown file: {following}'",
         lambda: editor.description == f"Shown file: {following}" and
         title.description == f"Shown file: {following}")
wait_for("the description change heard from the title field",
         lambda: ("object:property-change:accessible-description", "Title", 0) in events)
print(f"saved {chosen}; announced: Shown file: {following}", flush=True)

# ---- Named controls ---------------------------------------------------------------------------
# Every page tab has a name (the blank page shown when none is active too); the editor's genre box
# is named "Genre", its genre read as its text; the file area behind the grid says nothing while
# the grid lists files; the folder tree's column is named.
tab_names = [node.name for node in descendants(window) if node.getRole() == pyatspi.ROLE_PAGE_TAB]
if len(tab_names) < 3 or "" in tab_names:
    fail(f"page tabs named {tab_names}")
genre = find(editor, pyatspi.ROLE_COMBO_BOX, "Genre")
if genre is None:
    fail("no combo box named 'Genre' in the editor: " + ", ".join(
        f"'{node.name}'" for node in descendants(editor) if node.getRole() == pyatspi.ROLE_COMBO_BOX))
file_area = find(window, pyatspi.ROLE_LABEL, "Files")
if file_area is None or text_of(file_area) != "":
    fail("the file area behind the grid reads " + (repr(text_of(file_area)) if file_area else "nothing"))
if folders.getColumnDescription(0) != "Folders":
    fail(f"the folder tree's column is named '{folders.getColumnDescription(0)}'")
print(f"named: page tabs {tab_names}, the genre box (reading '{text_of(genre)}'), the tree's column", flush=True)

# ---- History ----------------------------------------------------------------------------------
# Edit -> History...: the older of the two commands (the rename) selected through the list's table
# interface is the one Undo takes back; the newer one (the saved title) stays.
action(find(window, pyatspi.ROLE_MENU_ITEM, "History..."), "Press")


def history_dialog():
    for child in app:
        if child is not None and child.getRole() == pyatspi.ROLE_DIALOG and child.name == "History":
            return child
    return None


dialog = wait_for("the History dialog", history_dialog)
entries = wait_for("the list of commands", lambda: find(dialog, pyatspi.ROLE_TREE_TABLE, "Commands") or
                   find(dialog, pyatspi.ROLE_TABLE, "Commands") or find(dialog, pyatspi.ROLE_TREE, "Commands"))
entry_table = entries.queryTable()
command_column = next(c for c in range(entry_table.nColumns) if entry_table.getColumnDescription(c) == "Command")
commands = [entry_table.getAccessibleAt(row, command_column).name for row in range(entry_table.nRows)]
if commands[:2] != ["Save tag", "Rename files"]:
    fail(f"History lists {commands}")
for row in entry_table.getSelectedRows():
    entry_table.removeRowSelection(row)
entry_table.addRowSelection(1)
files_of_entry = find(dialog, pyatspi.ROLE_LIST, "Files of the selected command")
wait_for("the rename's two files listed", lambda: sorted(
    os.path.basename(files_of_entry.getChildAtIndex(i).name) for i in range(files_of_entry.childCount)) ==
    ["a.mp3", "c.mp3"])
action(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Undo"), "Press")
wait_for("c.mp3 back under its old name", lambda: os.path.exists(os.path.join(MUSIC, "c.mp3")))
saved = "a.mp3" if os.path.exists(os.path.join(MUSIC, "a.mp3")) else "SONG - Band.mp3"
if os.path.exists(os.path.join(MUSIC, "THIRD - Trio.mp3")) or trailer_title(saved) != "Spoken Title":
    fail("the undo took back another command: " + " ".join(sorted(os.listdir(MUSIC))))
print("History: the rename selected through the table was undone, the saved title stays: " +
      ", ".join(sorted(os.listdir(MUSIC))), flush=True)
action(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")
