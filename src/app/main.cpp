// brindlex: the window program. It takes no arguments and runs until its window closes.
#include "app/ready_file.h"
#include "mainwindow/application.h"
#include "mainwindow/mForm.h"

using namespace brindlex;

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TForm1 form(&app.messageBoxes());
    form.show(); // the last folder has been listed while the form was made
    AnnounceReadyWhenPainted(&form);
    return app.exec();
}
