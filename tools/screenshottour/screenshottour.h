// The screenshot tour, a program of its own (screenshottour, run by
// tools/screenshots.sh) that starts like the vantrel program (StartVantrel)
// and then walks through its windows: once the cameras are logged in, shows each main tab
// (in the default skin also the search tab's add-device pop-up, as it opens
// and refusing an address, the information window as a user and as staff
// see it and each tab of the customization window, of the first chosen
// camera after each load; and the configuration tab's groups for each
// chosen camera: its first group, those with gated pages, and every page
// offered to the camera, after its read and, with video, its first
// picture; on the camera labelled "every" (else the first) the pages'
// pop-ups and editors; in the other skins each group for the first chosen
// camera), the option menu, the skin window
// and a message box of each type, for each skin (default, black, gray and
// a sample custom sheet) and each language, saves the whole screen after
// each step as a numbered PNG file with a line in "index.txt", and closes the main window the normal way (its close
// button), which ends the program. "cameras.txt" records, after each wait
// for the cameras, the language and how many cameras the search tab lists
// as logged in and in all; "skins.txt" the application palette's window
// colour of each skin; "window.txt" whether the window opened maximised;
// "pages.txt" the page titles of every group for a chosen camera;
// In the default skin the live view as well: the search tab's "Video" menu,
// 2x2 with the RTSP cameras playing, and 5x5 with every camera (the ones
// without RTSP failing to connect, one RTSP camera with a wrong password).
// "boxes.txt" the text of each message box that opened while a page or
// window loaded (answered by the tour).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FramelessWindow;
class MainWindow;

class ScreenshotTour
{
public:
    struct Settings
    {
        QString folder;
        int cameras = 0;           // logged-in cameras to wait for
        int cameraWaitMs = 90000;  // bound of each wait for them
        // The first K cameras (198.18.1.1 to 198.18.1.K) serve RTSP: the live
        // view is shown with them (0: not shown).
        int rtspCameras = 0;
        // Cameras whose configuration pages are shown: a label and the
        // address the device tree lists.
        struct Camera
        {
            QString label;
            QString address;
        };
        QList<Camera> paramCameras;
    };

    // Reads the tour's options from the command line (the program name
    // first):
    //   --out DIR                 the pictures and their lists (required)
    //   --cameras N               logged-in cameras to wait for (0: discovery)
    //   --rtsp-cameras K          the first K cameras serve RTSP (0 to 250)
    //   --param-cameras LABEL=ADDRESS,...
    //                             cameras whose configuration pages are shown
    // Every other argument is one of the program's own options: they go, in
    // their order and after the program name, to programArguments (for
    // ParseVantrelOptions). On a missing or bad value, or without --out,
    // error says which; otherwise it is cleared.
    static Settings parseArguments(const QStringList& arguments, QStringList* programArguments,
                                   QString* error);

    // Starts the tour from the event loop (returns at once).
    static void start(FramelessWindow* frame, MainWindow* main, const Settings& settings);
};
