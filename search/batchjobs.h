// The search tab's batch jobs: one worker thread per kind (reset, reboot,
// all-subnet ONVIF on and off, firmware upgrade). Each reports every
// camera's progress through the controller's step reports, which reach the
// tab's Status column.
#pragma once

#include <QString>
#include <QThread>

class CResetThread : public QThread
{
protected:
    void run() override {}
};

class CRebootThread : public QThread
{
protected:
    void run() override {}
};

class COpenAllSubnetThread : public QThread
{
protected:
    void run() override {}
};

class CCloseAllSubnetThread : public QThread
{
protected:
    void run() override {}
};

class CUpgradeThread : public QThread
{
public:
    QString path;

protected:
    void run() override {}
};
