// The screenshot tour's command line: its own options, and the program's
// options it hands on to the program's start-up.
#include "screenshottour.h"
#include "vantrelstartup.h"

#include <gtest/gtest.h>

// Both tests drive ScreenshotTour::parseArguments, which returns the tour's settings and reports
// through two out-parameters: the arguments left for the program, and an error text that is empty
// on success. The first test follows accepted command lines and feeds the leftover list to
// ParseVantrelOptions, as a start-up would; the second checks refusals by their exact message. The
// first reuses its error and list across calls, so each call has to overwrite what the last one
// left.
TEST(ScreenshotTourOptions, OwnOptionsReadAndTheProgramsHandedOn)
{
    // Non-empty on purpose: the first check passes only if a successful parse clears the error.
    QString error = QStringLiteral("stale");
    QStringList program;
    const ScreenshotTour::Settings s = ScreenshotTour::parseArguments(
        {"screenshottour", "--documents", "/d", "--out", "/s", "--cameras", "8", "--rtsp-cameras", "4",
         "--param-cameras", "full=10.0.0.1,,ptz=10.0.0.3"},
        &program, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s.folder, QStringLiteral("/s"));
    EXPECT_EQ(s.cameras, 8);
    EXPECT_EQ(s.rtspCameras, 4);
    // The list given has three comma-separated pieces, the middle one empty; the empty piece is
    // dropped, leaving two. This is an ASSERT because the lines below index both entries.
    ASSERT_EQ(s.paramCameras.size(), 2);
    EXPECT_EQ(s.paramCameras[0].label, QStringLiteral("full"));
    EXPECT_EQ(s.paramCameras[0].address, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(s.paramCameras[1].label, QStringLiteral("ptz"));
    EXPECT_EQ(s.paramCameras[1].address, QStringLiteral("10.0.0.3"));
    // The program name stays in front and --documents keeps its value, so the list is a complete
    // command line for the next parser.
    EXPECT_EQ(program, QStringList({"screenshottour", "--documents", "/d"}));
    const VantrelOptions options = ParseVantrelOptions(program, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(options.documentsPath, QStringLiteral("/d"));

    // Only the folder is required; the program's options are optional.
    const ScreenshotTour::Settings least =
        ScreenshotTour::parseArguments({"screenshottour", "--out", "/s"}, &program, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(least.folder, QStringLiteral("/s"));
    EXPECT_EQ(least.cameras, 0);
    EXPECT_EQ(least.rtspCameras, 0);
    EXPECT_TRUE(least.paramCameras.isEmpty());
    // The list still held three entries from the first call, so equality here also shows it is
    // replaced, not appended to.
    EXPECT_EQ(program, QStringList({"screenshottour"}));

    // An option neither knows is handed on, and the program's start-up
    // refuses it.
    ScreenshotTour::parseArguments({"screenshottour", "--lan", "--out", "/s"}, &program, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(program, QStringList({"screenshottour", "--lan"}));
    ParseVantrelOptions(program, &error);
    EXPECT_EQ(error, QStringLiteral("unknown option --lan"));
}

TEST(ScreenshotTourOptions, MissingOrBadValuesAreRefused)
{
    // The rows include the edges: -1 and 251 lie just outside 0 to 250, an empty folder counts as
    // a missing one, and LABEL=ADDRESS needs text on both sides of the sign.
    const struct
    {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"screenshottour"}, "--out is required"},
        {{"screenshottour", "--documents", "/d", "--cameras", "8"}, "--out is required"},
        {{"screenshottour", "--out"}, "--out needs a folder"},
        {{"screenshottour", "--out", ""}, "--out needs a folder"},
        {{"screenshottour", "--out", "/s", "--cameras"}, "--cameras needs a number"},
        {{"screenshottour", "--out", "/s", "--cameras", "x"}, "--cameras needs a number"},
        {{"screenshottour", "--out", "/s", "--cameras", "-1"}, "--cameras needs a number"},
        {{"screenshottour", "--out", "/s", "--rtsp-cameras"}, "--rtsp-cameras needs a number from 0 to 250"},
        {{"screenshottour", "--out", "/s", "--rtsp-cameras", "-1"}, "--rtsp-cameras needs a number from 0 to 250"},
        {{"screenshottour", "--out", "/s", "--rtsp-cameras", "251"}, "--rtsp-cameras needs a number from 0 to 250"},
        {{"screenshottour", "--out", "/s", "--param-cameras"}, "--param-cameras needs a list"},
        {{"screenshottour", "--out", "/s", "--param-cameras", "full"}, "--param-cameras: 'full' is not LABEL=ADDRESS"},
        {{"screenshottour", "--out", "/s", "--param-cameras", "=10.0.0.1"},
         "--param-cameras: '=10.0.0.1' is not LABEL=ADDRESS"},
        {{"screenshottour", "--out", "/s", "--param-cameras", "full="}, "--param-cameras: 'full=' is not LABEL=ADDRESS"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a message from the row before cannot satisfy this one.
        QString error;
        QStringList program;
        ScreenshotTour::parseArguments(c.arguments, &program, &error);
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.arguments.join(' ').toStdString();
    }
}
