<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Unknown file format.</source>
        <translation>Nieznany format pliku.</translation>
    </message>
    <message>
        <source>MPEG %1, Layer %2, %3, %4kbps, %5Hz, Time: %6</source>
        <translation>MPEG %1, Layer %2, %3, %4kbps, %5Hz, Czas: %6</translation>
    </message>
    <message>
        <source>MPEG %1, Layer %2, %3, ~%4kbps VBR, %5Hz, Time: %6</source>
        <translation>MPEG %1, Layer %2, %3, ~%4kbps VBR, %5Hz, Czas: %6</translation>
    </message>
    <message>
        <source>MPEG %1, Layer %2, %3, VBR, %4Hz, Time: ?:??</source>
        <translation>MPEG %1, Layer %2, %3, VBR, %4Hz, Czas: ?:??</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Invalid filename</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>File access denied</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Read beyond end of file</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>Invalid numeric input</source>
        <translation>Invalid numeric input</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>I/O error %1</translation>
    </message>
    <message>
        <source>Hidden file</source>
        <translation>Hidden file</translation>
    </message>
    <message>
        <source>No ID3v2 tag header at the tag&apos;s place any more</source>
        <translation>No ID3v2 tag header at the tag&apos;s place any more</translation>
    </message>
    <message>
        <source>The file was changed by another program</source>
        <translation>The file was changed by another program</translation>
    </message>
    <message>
        <source>No readable ID3v2 tag</source>
        <translation>No readable ID3v2 tag</translation>
    </message>
    <message>
        <source>%1; the file is unchanged</source>
        <translation>%1; the file is unchanged</translation>
    </message>
    <message>
        <source>%1; the file is damaged: its audio data was partly moved</source>
        <translation>%1; the file is damaged: its audio data was partly moved</translation>
    </message>
    <message>
        <source>%1; the tag stays and that change is kept</source>
        <translation>%1; the tag stays and that change is kept</translation>
    </message>
    <message>
        <source>%1 cut at &apos;%2&apos;</source>
        <translation>%1 cut at &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1 not read: unknown text encoding</source>
        <translation>%1 not read: unknown text encoding</translation>
    </message>
    <message>
        <source>%1 not read: invalid text</source>
        <translation>%1 not read: invalid text</translation>
    </message>
    <message>
        <source>%1 not read: encrypted</source>
        <translation>%1 not read: encrypted</translation>
    </message>
    <message>
        <source>changed since</source>
        <translation>zmieniony w międzyczasie</translation>
    </message>
    <message>
        <source>the old name is taken</source>
        <translation>dawna nazwa jest zajęta</translation>
    </message>
    <message>
        <source>not named in the entry</source>
        <translation>plik spoza listy wpisu</translation>
    </message>
    <message>
        <source>too short for an ID3v1 tag</source>
        <translation>za krótki na znacznik ID3v1</translation>
    </message>
    <message>
        <source>the change journal (%1): %2; no file was changed</source>
        <translation>dziennik zmian (%1): %2; żaden plik nie został zmieniony</translation>
    </message>
    <message>
        <source>the change journal (%1): %2; the command stopped before its next file</source>
        <translation>dziennik zmian (%1): %2; polecenie zatrzymało się przed kolejnym plikiem</translation>
    </message>
    <message>
        <source>the change journal (%1) belongs to another user; it is not used</source>
        <translation>dziennik zmian (%1) należy do innego użytkownika; nie jest używany</translation>
    </message>
    <message>
        <source>the change journal (%1) may be written by other users; it is not used (chmod go-w makes it usable)</source>
        <translation>dziennik zmian (%1) mogą zapisywać inni użytkownicy; nie jest używany (chmod go-w to naprawia)</translation>
    </message>
    <message>
        <source>the change journal (%1): Not a directory; it is not used</source>
        <translation>dziennik zmian (%1): Not a directory; nie jest używany</translation>
    </message>
    <message>
        <source>no entry %1 in the journal</source>
        <translation>brak wpisu %1 w dzienniku</translation>
    </message>
    <message>
        <source>entry %1 is still running</source>
        <translation>wpis %1 jest wciąż wykonywany</translation>
    </message>
    <message>
        <source>entry %1 is already undone</source>
        <translation>wpis %1 jest już cofnięty</translation>
    </message>
    <message>
        <source>the tag cannot be read</source>
        <translation>the tag cannot be read</translation>
    </message>
    <message>
        <source>a version other than 2.3 and 2.4</source>
        <translation>a version other than 2.3 and 2.4</translation>
    </message>
    <message>
        <source>header flags of no known meaning</source>
        <translation>header flags of no known meaning</translation>
    </message>
    <message>
        <source>the tag carries a CRC</source>
        <translation>the tag carries a CRC</translation>
    </message>
    <message>
        <source>a frame to change is encrypted or grouped</source>
        <translation>a frame to change is encrypted or grouped</translation>
    </message>
    <message>
        <source>a comment frame cannot be decoded</source>
        <translation>a comment frame cannot be decoded</translation>
    </message>
    <message>
        <source>the tag outgrew its room and the folder takes no new file</source>
        <translation>the tag outgrew its room and the folder takes no new file</translation>
    </message>
</context>
<context>
    <name>FolderNamespace</name>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>File System</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History</source>
        <translation>Historia</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Polecenie</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Pliki</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stan</translation>
    </message>
    <message>
        <source>&amp;Commands, the newest first:</source>
        <translation>&amp;Polecenia, od najnowszego:</translation>
    </message>
    <message>
        <source>&amp;Files of the selected command:</source>
        <translation>Pl&amp;iki wybranego polecenia:</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Cofnij</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>running</source>
        <translation>w toku</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>przerwane</translation>
    </message>
    <message>
        <source>undone</source>
        <translation>cofnięte</translation>
    </message>
    <message>
        <source>done</source>
        <translation>wykonane</translation>
    </message>
    <message>
        <source>undo of no. %1</source>
        <translation>cofnięcie nr %1</translation>
    </message>
    <message>
        <source>redo (undo of no. %1)</source>
        <translation>ponowienie (cofnięcie nr %1)</translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, cofnięte</translation>
    </message>
    <message>
        <source>interrupted, undone</source>
        <translation>przerwane, cofnięte</translation>
    </message>
    <message>
        <source>interrupted, partly undone</source>
        <translation>przerwane, częściowo cofnięte</translation>
    </message>
    <message>
        <source>partly undone</source>
        <translation>częściowo cofnięte</translation>
    </message>
    <message>
        <source>%1, files left</source>
        <translation>%1, pominięto pliki</translation>
    </message>
    <message>
        <source>%1, partly undone</source>
        <translation>%1, częściowo cofnięte</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Polecenia</translation>
    </message>
    <message>
        <source>Files of the selected command</source>
        <translation>Pliki wybranego polecenia</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>&amp;Don&apos;t ask again</source>
        <translation>&amp;Nie pytaj więcej</translation>
    </message>
</context>
<context>
    <name>TFolderTree</name>
    <message>
        <source>Folders</source>
        <translation>Foldery</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>%1 - Artist
%2 - Title
%3 - Album
%4 - Track</source>
        <translation>%1 - Artist
%2 - Title
%3 - Album
%4 - Track</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>Sel</source>
        <translation>Sel</translation>
    </message>
    <message>
        <source>Old name</source>
        <translation>Stara nazwa</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Nowa nazwa</translation>
    </message>
    <message>
        <source>Searching for files...</source>
        <translation>Szukam plików...</translation>
    </message>
    <message>
        <source>No mp3 files.</source>
        <comment>the file area once a folder had files</comment>
        <translation>Brak plików mp3</translation>
    </message>
    <message>
        <source>Removing ID3v2 tags.</source>
        <translation>Removing ID3v2 tags.</translation>
    </message>
    <message>
        <source>Do you want to remove ID3v2 tags ?

ATTENTION !
If there&apos;s no ID3v1 tag, it&apos;ll be created
with data from removed ID3v2 tag.</source>
        <translation>Do you want to remove ID3v2 tags ?

ATTENTION !
If there&apos;s no ID3v1 tag, it&apos;ll be created
with data from removed ID3v2 tag.</translation>
    </message>
    <message>
        <source>The ID3v1 tags made from ID3v2 tags do not hold every text:</source>
        <translation>The ID3v1 tags made from ID3v2 tags do not hold every text:</translation>
    </message>
    <message>
        <source>CTRL + B paste filename here
CTRL + 1..4 change letter case</source>
        <translation>CTRL + B paste filename here
CTRL + 1..4 change letter case</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>ID3 -&gt; Name</source>
        <translation>ID3 -&gt; Name</translation>
    </message>
    <message>
        <source>Name format</source>
        <translation>Name format</translation>
    </message>
    <message>
        <source>Artist - Title</source>
        <translation>Artist - Title</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Title - Artist</source>
        <translation>Title - Artist</translation>
    </message>
    <message>
        <source>Artist - Album - Title</source>
        <translation>Artist - Album - Title</translation>
    </message>
    <message>
        <source>Artist - Tr. - Title</source>
        <translation>Artist - Tr. - Title</translation>
    </message>
    <message>
        <source>Tr. Title</source>
        <translation>Tr. Title</translation>
    </message>
    <message>
        <source>Tr. Artist - Title</source>
        <translation>Tr. Artist - Title</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Case format</source>
        <translation>Case format</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>ARTIST</source>
        <translation>ARTIST</translation>
    </message>
    <message>
        <source>artist</source>
        <translation>artist</translation>
    </message>
    <message>
        <source>Art art</source>
        <translation>Art art</translation>
    </message>
    <message>
        <source>nc</source>
        <translation>nc</translation>
    </message>
    <message>
        <source>artist unchanged</source>
        <translation>artist unchanged</translation>
    </message>
    <message>
        <source>TITLE</source>
        <translation>TITLE</translation>
    </message>
    <message>
        <source>title</source>
        <translation>title</translation>
    </message>
    <message>
        <source>Tit tit</source>
        <translation>Tit tit</translation>
    </message>
    <message>
        <source>title unchanged</source>
        <translation>title unchanged</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>ALBUM</source>
        <translation>ALBUM</translation>
    </message>
    <message>
        <source>album</source>
        <translation>album</translation>
    </message>
    <message>
        <source>Alb alb</source>
        <translation>Alb alb</translation>
    </message>
    <message>
        <source>album unchanged</source>
        <translation>album unchanged</translation>
    </message>
    <message>
        <source>Pattern codes</source>
        <translation>Pattern codes</translation>
    </message>
    <message>
        <source>Name pattern</source>
        <translation>Name pattern</translation>
    </message>
    <message>
        <source>Don&apos;t change these words:</source>
        <translation>Don&apos;t change this words:</translation>
    </message>
    <message>
        <source>Rename files</source>
        <translation>Rename files</translation>
    </message>
    <message>
        <source>Multi ID3 Editor</source>
        <translation>Multi ID3 Editor</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Tr</source>
        <translation>Tr</translation>
    </message>
    <message>
        <source>Write %1</source>
        <translation>Write %1</translation>
    </message>
    <message>
        <source>Save Tags</source>
        <translation>Save Tags</translation>
    </message>
    <message>
        <source>Copy tag</source>
        <translation>Copy tag</translation>
    </message>
    <message>
        <source>ID3</source>
        <translation>ID3</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Copy from ID3v2</source>
        <translation>Copy from ID3v2</translation>
    </message>
    <message>
        <source>Remove ID3v2 tag</source>
        <translation>Remove ID3v2 tag</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Written by the Brindlex developers</source>
        <translation>Written by the Brindlex developers</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Clear Selection</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Select without ID3v1</source>
        <translation>Select without ID3v1</translation>
    </message>
    <message>
        <source>Show Selected Only</source>
        <translation>Show Selected Only</translation>
    </message>
    <message>
        <source>Remove ID3v2 tags</source>
        <translation>Remove ID3v2 tags</translation>
    </message>
    <message>
        <source>Removes ID3v2 tags, if file has no ID3v1 tag, data from ID3v2 is copied</source>
        <translation>Removes ID3v2 tags, if file has no ID3v1 tag, data from ID3v2 is copied</translation>
    </message>
    <message>
        <source>File information</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>ID3v2 found</source>
        <translation>ID3v2 found</translation>
    </message>
    <message>
        <source>Folder and file areas</source>
        <translation>Folder and file areas</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Folder history</source>
        <translation>Folder history</translation>
    </message>
    <message>
        <source>No mp3 files.</source>
        <translation>No mp3 files.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Open Folder...</source>
        <translation>&amp;Open Folder...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Show &amp;Selected Only</source>
        <translation>Show &amp;Selected Only</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Keyboard shortcuts</source>
        <translation>&amp;Keyboard shortcuts</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>IniError: Setting window position</source>
        <translation>IniError: Setting window position</translation>
    </message>
    <message>
        <source>IniError: Setting last directory</source>
        <translation>IniError: Setting last directory</translation>
    </message>
    <message>
        <source>IniError: Tab control</source>
        <translation>IniError: Tab control</translation>
    </message>
    <message>
        <source>Shown file: %1</source>
        <translation>Wyświetlany plik: %1</translation>
    </message>
    <message>
        <source>Saving tags.</source>
        <translation>Zapisywanie tagów.</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Cofnij</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Ponów</translation>
    </message>
    <message>
        <source>&amp;History...</source>
        <translation>&amp;Historia...</translation>
    </message>
    <message>
        <source>&amp;Undo &quot;%1&quot;</source>
        <translation>&amp;Cofnij „%1”</translation>
    </message>
    <message>
        <source>&amp;Redo &quot;%1&quot;</source>
        <translation>&amp;Ponów „%1”</translation>
    </message>
    <message>
        <source>These files were not restored:</source>
        <translation>Tych plików nie przywrócono:</translation>
    </message>
    <message>
        <source>
&quot;%1&quot; (files: %2)</source>
        <translation>
„%1” (plików: %2)</translation>
    </message>
    <message>
        <source>Unfinished changes</source>
        <translation>Niedokończone zmiany</translation>
    </message>
    <message>
        <source>Brindlex was stopped while it changed files:%1

Do you want to roll these changes back?</source>
        <translation>Brindlex został przerwany w trakcie zmieniania plików:%1

Czy wycofać te zmiany?</translation>
    </message>
    <message>
        <source>Tag</source>
        <comment>the column of the tag each new name comes from</comment>
        <translation>Tag</translation>
    </message>
    <message>
        <source>From tag</source>
        <translation>Z tagu</translation>
    </message>
    <message>
        <source>Names from tag</source>
        <translation>Nazwy z tagu</translation>
    </message>
    <message>
        <source>ID3v1</source>
        <translation>ID3v1</translation>
    </message>
    <message>
        <source>Names from the ID3v1 tag, from the ID3v2 tag where a file has no ID3v1 tag</source>
        <translation>Nazwy z tagu ID3v1, z tagu ID3v2 tam, gdzie plik nie ma tagu ID3v1</translation>
    </message>
    <message>
        <source>ID3v2</source>
        <translation>ID3v2</translation>
    </message>
    <message>
        <source>Names from the ID3v2 tag, from the ID3v1 tag where a file has no ID3v2 tag</source>
        <translation>Nazwy z tagu ID3v2, z tagu ID3v1 tam, gdzie plik nie ma tagu ID3v2</translation>
    </message>
    <message numerus="yes">
        <source>Stopped after %1 of %n file(s).</source>
        <translation>
            <numerusform>Przerwano po %1 z %n pliku.</numerusform>
            <numerusform>Przerwano po %1 z %n plików.</numerusform>
            <numerusform>Przerwano po %1 z %n plików.</numerusform>
        </translation>
    </message>
    <message>
        <source>No page</source>
        <translation>Brak strony</translation>
    </message>
    <message>
        <source>Questions and bug reports: %1</source>
        <translation>Pytania i zgłoszenia błędów: %1</translation>
    </message>
    <message>
        <source>Source code and releases: %1</source>
        <translation>Kod źródłowy i wydania: %1</translation>
    </message>
    <message>
        <source>Choose a folder in the tree on the left.</source>
        <translation>Wybierz folder w drzewie po lewej.</translation>
    </message>
    <message>
        <source>Ctrl+O	Open a folder
F5	Read the folders and the files again
Ctrl+Q	Quit
Ctrl+Z	Undo the last change to the files
Ctrl+Shift+Z	Redo what Undo took back
Esc	Stop Save Tags or Remove ID3v2 tags
F1	This list

File list
Space	Mark or unmark the selected rows
Double click	Mark or unmark a row
Tab	Go to the next control

Single-file editor
Enter	Save the tag and show the next file
Up, Down	Show the previous or next file
Ctrl+B	Insert the file&apos;s name
Ctrl+1 .. Ctrl+4	Capitals: Each Word, ALL, none, First word</source>
        <translation>Ctrl+O	Open a folder
F5	Read the folders and the files again
Ctrl+Q	Quit
Ctrl+Z	Undo the last change to the files
Ctrl+Shift+Z	Redo what Undo took back
Esc	Stop Save Tags or Remove ID3v2 tags
F1	This list

File list
Space	Mark or unmark the selected rows
Double click	Mark or unmark a row
Tab	Go to the next control

Single-file editor
Enter	Save the tag and show the next file
Up, Down	Show the previous or next file
Ctrl+B	Insert the file&apos;s name
Ctrl+1 .. Ctrl+4	Capitals: Each Word, ALL, none, First word</translation>
    </message>
    <message>
        <source>Show &amp;Hidden Folders</source>
        <translation>Show &amp;Hidden Folders</translation>
    </message>
    <message>
        <source>Tag &amp;code page</source>
        <translation>Tag &amp;code page</translation>
    </message>
    <message>
        <source>Central European</source>
        <translation>Europa Środkowa</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <translation>cyrylica</translation>
    </message>
    <message>
        <source>Western European</source>
        <translation>Europa Zachodnia</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>greka</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>turecki</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 i %2</translation>
    </message>
    <message numerus="yes">
        <source>Clear %1 on %n file(s)?</source>
        <translation>
            <numerusform>Wyczyścić %1 w %n pliku?</numerusform>
            <numerusform>Wyczyścić %1 w %n plikach?</numerusform>
            <numerusform>Wyczyścić %1 w %n plikach?</numerusform>
        </translation>
    </message>
    <message>
        <source>ID3v1 and ID3v2 tags written</source>
        <translation>Zapisano tagi ID3v1 i ID3v2</translation>
    </message>
    <message>
        <source>ID3v1 tag and a new ID3v2 tag written</source>
        <translation>Zapisano tag ID3v1 i nowy tag ID3v2</translation>
    </message>
    <message>
        <source>ID3v1 tag written, ID3v2 tag left as it was</source>
        <translation>Zapisano tag ID3v1, tag ID3v2 bez zmian</translation>
    </message>
    <message>
        <source>%1 got the ID3v1 tag only; its ID3v2 tag is left as it was: %2</source>
        <translation>%1: zapisano tylko tag ID3v1; tag ID3v2 pozostawiono bez zmian: %2</translation>
    </message>
    <message>
        <source>ID3v2 tags</source>
        <translation>Tagi ID3v2</translation>
    </message>
    <message>
        <source>v1 + v2</source>
        <translation>v1 + v2</translation>
    </message>
    <message>
        <source>v1 only</source>
        <translation>tylko v1</translation>
    </message>
    <message>
        <source>add v2</source>
        <translation>dodaj v2</translation>
    </message>
    <message>
        <source>v1 + v2: a file&apos;s ID3v2 tag gets the written fields too
v1 only: only the ID3v1 tag is written
add v2: also a file without ID3v2 gets a new tag</source>
        <translation>v1 + v2: tag ID3v2 pliku też dostaje zapisywane pola
tylko v1: zapisywany jest tylko tag ID3v1
dodaj v2: także plik bez ID3v2 dostaje nowy tag</translation>
    </message>
    <message>
        <source>These files got the ID3v1 tag only; their ID3v2 tags are left as they were:</source>
        <translation>Te pliki dostały tylko tag ID3v1; ich tagi ID3v2 pozostawiono bez zmian:</translation>
    </message>
    <message>
        <source>Tags from the name</source>
        <translation>Tagi z nazwy</translation>
    </message>
    <message>
        <source>Name -&gt; ID3</source>
        <translation>Nazwa -&gt; ID3</translation>
    </message>
    <message>
        <source>Read the tags from the file names by the pattern beside</source>
        <translation>Odczytaj tagi z nazw plików według wzorca obok</translation>
    </message>
    <message>
        <source>Pattern of the file names</source>
        <translation>Wzorzec nazw plików</translation>
    </message>
    <message>
        <source>_ as space</source>
        <translation>_ jako spacja</translation>
    </message>
    <message>
        <source>Read _ as a space</source>
        <translation>Czytaj _ jako spację</translation>
    </message>
    <message>
        <source>Write tags</source>
        <translation>Zapisz tagi</translation>
    </message>
    <message>
        <source>Write the tags read from the names</source>
        <translation>Zapisz tagi odczytane z nazw</translation>
    </message>
    <message>
        <source>Does not match the pattern</source>
        <translation>Nie pasuje do wzorca</translation>
    </message>
    <message>
        <source>Does not match the pattern: a field would be empty</source>
        <translation>Nie pasuje do wzorca: pole byłoby puste</translation>
    </message>
    <message>
        <source>Does not match the pattern: the track is not a number</source>
        <translation>Nie pasuje do wzorca: numer ścieżki nie jest liczbą</translation>
    </message>
    <message>
        <source>Tr.</source>
        <translation>Tr.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The pattern names no field: %1 artist, %2 title, %3 album, %4 track.</source>
        <translation>Wzorzec nie zawiera żadnego pola: %1 wykonawca, %2 tytuł, %3 album, %4 numer ścieżki.</translation>
    </message>
    <message>
        <source>No marked file&apos;s name matches the pattern.</source>
        <translation>Nazwa żadnego zaznaczonego pliku nie pasuje do wzorca.</translation>
    </message>
    <message numerus="yes">
        <source>Write the tags read from their names to %n file(s)?</source>
        <translation>
            <numerusform>Zapisać tagi odczytane z nazwy do %n pliku?</numerusform>
            <numerusform>Zapisać tagi odczytane z nazw do %n plików?</numerusform>
            <numerusform>Zapisać tagi odczytane z nazw do %n plików?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n marked file(s) whose names do not match the pattern stay as they are.</source>
        <translation>
            <numerusform>%n zaznaczony plik, którego nazwa nie pasuje do wzorca, pozostaje bez zmian.</numerusform>
            <numerusform>%n zaznaczone pliki, których nazwy nie pasują do wzorca, pozostają bez zmian.</numerusform>
            <numerusform>%n zaznaczonych plików, których nazwy nie pasują do wzorca, pozostaje bez zmian.</numerusform>
        </translation>
    </message>
    <message>
        <source>Writing tags from names.</source>
        <translation>Zapisywanie tagów z nazw.</translation>
    </message>
</context>
<context>
    <name>TfrmProgress</name>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>TfrmReading</name>
    <message>
        <source>MP3 tags and file names</source>
        <translation>MP3 tags and file names</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Reading</translation>
    </message>
</context>
</TS>
