/*
 * Ties a configuration page to the tab that drives it: RequestParam schedules a read, and Leave
 * runs the base class's part before it signals the preview and the poller. Two helpers serve pages
 * with a live preview, one filling the channel choice, the other turning a pick into a new read.
 */
#include "paramform.h"

#include "mediapreview.h"

#include <QComboBox>

ParamForm::ParamForm(QWidget* parent, FennickApp* controller) : CameraForm(parent, controller)
{
    connect(this, &ParamForm::RequestParam, this, [this]() { ScheduleRead(); });
}

ParamForm::~ParamForm() = default;

void ParamForm::Leave()
{
    CameraForm::Leave();
    emit CloseVideo();
    emit StopPoller();
}

void ParamForm::RequestPreviewChannels(MediaPreview* preview, QComboBox* choice, QWidget* row, int& channel,
                                       const QString& singleLabel)
{
    preview->Prepare();
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    channel = 0;
    const int channels = camera->GetSysInfo().channelnum;
    // Must come before clear(): clearing, the first addItem and setCurrentIndex can each change
    // the current index.
    const FillScope filling(this, {choice});
    choice->clear();
    if (channels > 1) {
        for (int i = 0; i < channels; ++i)
            choice->addItem(QString::number(i + 1), i);
        row->show();
    } else {
        choice->addItem(singleLabel, 0);
        row->hide();
    }
    choice->setCurrentIndex(0);
}

void ParamForm::FollowChannelChoice(MediaPreview* preview, QComboBox* choice, int& channel)
{
    connect(choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, preview, choice, &channel](int i) {
                // Index -1 has no item data, and toInt() would turn that into channel 0.
                if (i < 0 || Watch().IsLoading())
                    return;
                channel = choice->itemData(i).toInt();
                preview->Close();
                ScheduleRead();
            });
}
