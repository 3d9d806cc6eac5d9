// Labels whose text a screen reader can read, not only their name: Qt gives a label's text to
// accessibility tools as its name alone, which is lost once the label has a name of its own
// ("File information" over the file's MPEG line). With this factory installed, every QLabel
// showing text also offers it through the text interface.
#pragma once

// Installs the factory; later calls do nothing.
void InstallReadableLabels();
