#pragma once
// Push messages to the desktop client. This client receives none: registering and unregistering
// complete at once and do nothing.
class PushService {
public:
    // The single push service of the process.
    static PushService &instance();

    // Registers the device for push messages at sign-in.
    void registerDevice();
    // Withdraws the registration at sign-out.
    void unregister();

private:
    PushService() = default;
};
