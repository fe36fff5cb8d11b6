// The steps of a camera's step report (FennickApp::OnFactoryStates): what a
// report is about, and so which texts its state selects in the search tab's
// Status column (FormTabSearch::OnFactoryResult). The numbers are those the
// reports carry (the FactoryResult signal's nStep): the camera objects and
// their uploads report through DeviceEvents (deviceevents.h) by these names,
// the search tab's batch jobs through the controller with StepNumber.
#pragma once

enum class FactoryStep : int
{
    Upgrade = 1,         // firmware upload: 0 done, 1 sending %, 2 installing %, 3 send failed, 4 preparing, else failed
    Unused = 2,          // nobody reports it
    IpConfig = 3,        // address assignment: 0 under way, 1 done, < 0 failed
    Talk = 4,            // talk: 0 on, 1 off, < 0 failed
    Configuration = 5,   // a configuration write: 0 done, else its result code
    RunningTime = 6,     // the running time, in the report's bytes
    Login = 7,           // the login's states (kLoginState*)
    Reset = 8,           // broadcast reset: 0 failed, 1 sent
    Reboot = 9,          // broadcast reboot: 0 failed, 1 sent
    AllSubnetOn = 10,    // broadcast all-subnet switch on: 0 failed, 1 sent
    AllSubnetOff = 11,   // broadcast all-subnet switch off: 0 failed, 1 sent
};

constexpr FactoryStep kFirstFactoryStep = FactoryStep::Upgrade;
constexpr FactoryStep kLastFactoryStep = FactoryStep::AllSubnetOff;

constexpr int StepNumber(FactoryStep step)
{
    return static_cast<int>(step);
}

// Whether step is one of the four broadcast commands (Reset to AllSubnetOff).
constexpr bool IsBroadcastStep(FactoryStep step)
{
    return step >= FactoryStep::Reset && step <= FactoryStep::AllSubnetOff;
}
