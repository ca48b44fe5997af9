/*
 * The one push service of the process is a function-local static, built on first call; registering
 * and unregistering have empty bodies.
 */
#include "core/push/pushservice.h"

PushService &PushService::instance()
{
    static PushService service;
    return service;
}

void PushService::registerDevice() {}

void PushService::unregister() {}
