// The least a Windows picker ticking every 10 ms can do, for the benchmark under Wine to read the
// program against: a 10 ms SetTimer, and at each tick GetCursorPos and one pixel through the
// desktop window's context (GetWindowDC, GetPixel, ReleaseDC), the values drawn in a small window
// of the main window's size and place whenever they change. Nothing else: no toolkit, no style.

#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT_PTR TickTimer = 1;
constexpr int ClientWidth = 305, ClientHeight = 135;

struct Reading {
  POINT position{};
  COLORREF colour = CLR_INVALID;
  bool operator==(const Reading& other) const {
    return position.x == other.position.x && position.y == other.position.y && colour == other.colour;
  }
};

Reading shown;

Reading Read() {
  Reading reading;
  GetCursorPos(&reading.position);
  const HWND desktop = GetDesktopWindow();
  if (const HDC context = GetWindowDC(desktop)) {
    reading.colour = GetPixel(context, reading.position.x, reading.position.y);
    ReleaseDC(desktop, context);
  }
  return reading;
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  const HDC context = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(context, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(context, TRANSPARENT);
  char text[96];
  const int length = std::snprintf(text, sizeof text, "R %lu  G %lu  B %lu   X %ld  Y %ld   $%08lX",
                                   static_cast<unsigned long>(GetRValue(shown.colour)),
                                   static_cast<unsigned long>(GetGValue(shown.colour)),
                                   static_cast<unsigned long>(GetBValue(shown.colour)), shown.position.x,
                                   shown.position.y, static_cast<unsigned long>(shown.colour));
  TextOutA(context, 10, 20, text, length);
  const HBRUSH swatch = CreateSolidBrush(shown.colour == CLR_INVALID ? 0 : shown.colour);
  RECT box{245, 60, 271, 81};
  FillRect(context, &box, swatch);
  DeleteObject(swatch);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == TickTimer) {
        const Reading reading = Read();
        if (!(reading == shown)) {
          shown = reading;
          InvalidateRect(window, nullptr, FALSE);
        }
      }
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, TickTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "Win32BareTicker";
  if (!RegisterClassA(&windowClass)) return 1;

  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRect(&frame, style, FALSE);
  const HWND window = CreateWindowA("Win32BareTicker", "Win32 bare ticker", style, 327, 107, frame.right - frame.left,
                                    frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  shown = Read();
  ShowWindow(window, show);
  UpdateWindow(window);
  if (!SetTimer(window, TickTimer, 10, nullptr)) return 1;

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
