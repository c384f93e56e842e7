/*
 * Decides whether the player counts as Chinese: the country code "CN" settles it alone, otherwise
 * any one of three language readings of the device is enough, and without a device service the
 * answer is no.
 */
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"

bool scriptMisc::ROVOD_IsChineseRegion(const engine::Engine& engine, std::string_view countryCode) {
    if (countryCode == "CN")
        return true;
    const engine::Device* device = engine.service<engine::Device>();
    if (!device)
        return false;
    return device->systemLanguage() == "Chinese" || device->language3() == "zho" ||
           device->language() == "zh";
}
