// The printer device context and the operations that measure it and set its font.
//
// A printer object keeps its device context as a pointer to a holder: null while it has none, else
// a holder that owns the handle CreateDCA gave, which is itself null when the printer could not be
// opened. Every operation here takes that pointer and, finding no handle in it, answers its
// "no device context" value without a platform call.
#pragma once

#include <memory>
#include <string>

#include "platform/windows_api.h"

namespace mirdal {

// A font made for a device context, deleted when it goes.
class GdiFont {
public:
    GdiFont(win::WindowsApi& api, win::HGDIOBJ handle) : api_(api), handle_(handle) {}
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    ~GdiFont();

    win::HGDIOBJ handle() const { return handle_; }

private:
    win::WindowsApi& api_;
    win::HGDIOBJ handle_;
};

// Owns one device context, and the font the program selected into it: the platform deletes neither
// with the other. Discarding the holder deletes both, and makes no document call, so a job still
// open on the device context is left to the platform.
class DeviceContext {
public:
    DeviceContext(win::WindowsApi& api, win::HDC handle) : api_(api), handle_(handle) {}
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    ~DeviceContext() { release(); }

    win::WindowsApi& api() const { return api_; }
    win::HDC handle() const { return handle_; }

    // Selects the font into the device context and keeps it until a later font replaces it or the
    // device context goes. Whatever the font replaced is deleted, as the platform expects of the
    // one who selects.
    void select_font(std::unique_ptr<GdiFont> font);

    // Deletes the device context, then the font that was selected into it (a font must not be
    // deleted while a device context still holds it); owns nothing afterwards.
    void release();

private:
    win::WindowsApi& api_;
    win::HDC handle_;
    std::unique_ptr<GdiFont> selected_font_;
};

// The handle in the value, or null when there is none: no holder, or a holder of a failed open.
win::HDC handle_of(const DeviceContext* dc);

// A holder of what CreateDCA gives for the printer with its default settings; never null itself.
std::unique_ptr<DeviceContext> WIN_CREATEDC(win::WindowsApi& api, const std::string& printer_name);

int WIN_SETMAPMODE(const DeviceContext* dc, int mode);
int WIN_GETDEVICECAPS(const DeviceContext* dc, int index);
bool WIN_BITMAPSOK(const DeviceContext* dc);

// Makes the font, `points` high and `width_m`/`width_n` inch wide (width_n 0: the font's own width)
// and selects it. True when the platform made the font; false without a device context.
bool WIN_CREATEFONT(DeviceContext* dc, const std::string& face, int points, int width_m,
                    int width_n, int weight, bool underline, bool italic, int char_set);

// The selected font's character height when `height` is true, else its average character width.
int WIN_GETCHARSIZE(const DeviceContext* dc, bool height = false);
std::string WIN_GETPRINTERFONTNAME(const DeviceContext* dc);

// Deletes the device context now; the holder owns nothing afterwards. Always 0.
int WIN_DELETEDC(DeviceContext* dc);

}  // namespace mirdal
