/*
 * Wraps GDI device-context calls around a holder that owns the device context and the one font the
 * program selected into it. Every wrapper checks handle_of first, so a missing holder and a failed
 * open both answer 0, false or an empty text without a platform call. WIN_CREATEFONT builds a font
 * in device units and hands it to select_font, which settles who deletes what. release, reached
 * from WIN_DELETEDC or the destructor, then deletes both in order.
 */
#include "printing/device_context.h"

#include <algorithm>
#include <cstdlib>

namespace mirdal {

GdiFont::~GdiFont() { api_.DeleteObject(handle_); }

void DeviceContext::select_font(std::unique_ptr<GdiFont> font) {
    const win::HGDIOBJ replaced = api_.SelectObject(handle_, font->handle());
    if (!replaced) return;  // not selected, so `font` is deleted on the way out
    // The move below deletes the held font only after SelectObject has taken it out of the device
    // context, so it is never deleted while selected; any other replaced object, which no holder
    // owns, is deleted by hand.
    const bool replaced_ours = selected_font_ && replaced == selected_font_->handle();
    selected_font_ = std::move(font);
    if (!replaced_ours) api_.DeleteObject(replaced);
}

void DeviceContext::release() {
    // A second release, as from the destructor after WIN_DELETEDC, finds no handle and does
    // nothing.
    if (!handle_) return;
    api_.DeleteDC(handle_);
    handle_ = nullptr;
    selected_font_.reset();
}

win::HDC handle_of(const DeviceContext* dc) { return dc ? dc->handle() : nullptr; }

std::unique_ptr<DeviceContext> WIN_CREATEDC(win::WindowsApi& api, const std::string& printer_name) {
    return std::make_unique<DeviceContext>(
        api, api.CreateDCA("", printer_name.c_str(), nullptr, nullptr));
}

int WIN_SETMAPMODE(const DeviceContext* dc, int mode) {
    if (!handle_of(dc)) return 0;
    return dc->api().SetMapMode(dc->handle(), mode);
}

int WIN_GETDEVICECAPS(const DeviceContext* dc, int index) {
    if (!handle_of(dc)) return 0;
    return dc->api().GetDeviceCaps(dc->handle(), index);
}

bool WIN_BITMAPSOK(const DeviceContext* dc) {
    return (WIN_GETDEVICECAPS(dc, win::kRasterCaps) & win::kRcStretchDib) != 0;
}

bool WIN_CREATEFONT(DeviceContext* dc, const std::string& face, int points, int width_m,
                    int width_n, int weight, bool underline, bool italic, int char_set) {
    if (!handle_of(dc)) return false;
    win::WindowsApi& api = dc->api();
    // A negative height asks for the character height rather than the cell height.
    const int height = -api.MulDiv(points, WIN_GETDEVICECAPS(dc, win::kLogPixelsY), 72);
    // Signs are dropped: width_m 1 and width_n 10 at 600 pixels per inch give 60 units, a tenth of
    // an inch, just as 12 points at 600 give a height of -100.
    const int width = width_n != 0
                          ? api.MulDiv(std::abs(width_m), WIN_GETDEVICECAPS(dc, win::kLogPixelsX),
                                       std::abs(width_n))
                          : 0;
    const win::HGDIOBJ font =
        api.CreateFontA(height, width, 0, 0, weight > 0 ? weight : win::kFwNormal, italic,
                        underline, 0, static_cast<win::DWORD>(char_set), win::kOutDevicePrecis,
                        win::kClipDefaultPrecis, win::kDraftQuality, 0, face.c_str());
    if (!font) return false;
    dc->select_font(std::make_unique<GdiFont>(api, font));
    return true;
}

int WIN_GETCHARSIZE(const DeviceContext* dc, bool height) {
    if (!handle_of(dc)) return 0;
    win::TEXTMETRICA metrics{};
    if (!dc->api().GetTextMetricsA(dc->handle(), &metrics)) return 0;
    return static_cast<int>(height ? metrics.tmHeight : metrics.tmAveCharWidth);
}

std::string WIN_GETPRINTERFONTNAME(const DeviceContext* dc) {
    if (!handle_of(dc)) return "";
    constexpr int kCapacity = 127;
    char face[kCapacity + 1] = {};
    dc->api().GetTextFaceA(dc->handle(), kCapacity, face);
    // The buffer's last byte stays NUL, so the search ends within it even when the face fills all
    // 127 bytes.
    return std::string(face, std::find(face, face + kCapacity, '\0'));
}

int WIN_DELETEDC(DeviceContext* dc) {
    if (dc) dc->release();
    return 0;
}

}  // namespace mirdal
