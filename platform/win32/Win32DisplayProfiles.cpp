#include "Win32DisplayProfiles.h"

#include <icm.h>

#include <algorithm>
#include <utility>

namespace tintscope {

namespace {

constexpr wchar_t WindowClass[] = L"TintscopeDisplayProfiles";
// Profiles are rarely above a megabyte; a larger file is no display's.
constexpr LONGLONG LargestProfile = 16 * 1024 * 1024;

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// The file's bytes; why not, as a clause, when it cannot be read.
std::vector<std::uint8_t> FileBytes(const std::wstring& path, std::string& why) {
  std::vector<std::uint8_t> bytes;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    why = "the file cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return bytes;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > LargestProfile) {
    why = "the file is empty or too large for a profile";
  } else {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
      why = "the file cannot be read";
      bytes.clear();
    }
  }
  CloseHandle(file);
  return bytes;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<MONITORINFOEXW>*>(list)->push_back(info);
  return TRUE;
}

}  // namespace

Win32DisplayProfiles::Win32DisplayProfiles(ProblemCall onProblem) : MonitorProfiles(std::move(onProblem)) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = WindowClass;
  RegisterClassW(&windowClass);  // fails harmlessly when another object registered it already
  // A top-level window (never shown): a message-only one would not hear the broadcasts.
  window_ = CreateWindowExW(0, WindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Read();
}

Win32DisplayProfiles::~Win32DisplayProfiles() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK Win32DisplayProfiles::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE || message == WM_SETTINGCHANGE || message == WM_DEVICECHANGE) {
    if (auto* self = reinterpret_cast<Win32DisplayProfiles*>(GetWindowLongPtrW(window, GWLP_USERDATA))) self->changed_ = true;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32DisplayProfiles::Changed() {
  // Without a message loop of the thread's own (a console program), the broadcasts wait here.
  MSG message;
  while (window_ != nullptr && PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  return std::exchange(changed_, false);
}

std::wstring Win32DisplayProfiles::ProfilePath(const std::wstring& device) {
  if (const HDC context = CreateDCW(L"DISPLAY", device.c_str(), nullptr, nullptr)) {
    wchar_t path[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    const BOOL found = GetICMProfileW(context, &size, path);
    DeleteDC(context);
    if (found && path[0] != L'\0') return path;
  }
  // The monitor's device (its key in the registry), whose default profile WCS keeps. Through
  // mscms.dll, loaded from the system folder only when asked: the program imports no more
  // than it did, and a Windows without WCS just has no answer here.
  DISPLAY_DEVICEW monitor{};
  monitor.cb = sizeof monitor;
  if (!EnumDisplayDevicesW(device.c_str(), 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME)) return {};
  static const HMODULE mscms = LoadLibraryExW(L"mscms.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (mscms == nullptr) return {};
  using DefaultProfile = BOOL(WINAPI*)(WCS_PROFILE_MANAGEMENT_SCOPE, PCWSTR, COLORPROFILETYPE, COLORPROFILESUBTYPE, DWORD,
                                       DWORD, LPWSTR);
  using ColorDirectory = BOOL(WINAPI*)(PCWSTR, PWSTR, PDWORD);
  const auto defaultProfile =
      reinterpret_cast<DefaultProfile>(reinterpret_cast<void*>(GetProcAddress(mscms, "WcsGetDefaultColorProfile")));
  const auto colorDirectory =
      reinterpret_cast<ColorDirectory>(reinterpret_cast<void*>(GetProcAddress(mscms, "GetColorDirectoryW")));
  if (defaultProfile == nullptr || colorDirectory == nullptr) return {};
  wchar_t name[MAX_PATH + 1] = {};
  if (!defaultProfile(WCS_PROFILE_MANAGEMENT_SCOPE_CURRENT_USER, monitor.DeviceKey, CPT_ICC, CPST_NONE, 0,
                      sizeof name - sizeof(wchar_t), name) ||
      name[0] == L'\0')
    return {};
  wchar_t folder[MAX_PATH + 1] = {};
  DWORD folderSize = sizeof folder - sizeof(wchar_t);
  if (!colorDirectory(nullptr, folder, &folderSize)) return {};
  return std::wstring(folder) + L"\\" + name;
}

std::vector<std::shared_ptr<const DisplayProfile>> Win32DisplayProfiles::ReadMonitors(std::size_t& fallback) {
  std::vector<MONITORINFOEXW> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  // The primary monitor first: it stands for points off every monitor.
  std::stable_partition(monitors.begin(), monitors.end(),
                        [](const MONITORINFOEXW& info) { return (info.dwFlags & MONITORINFOF_PRIMARY) != 0; });
  fallback = 0;
  std::vector<std::shared_ptr<const DisplayProfile>> profiles;
  for (const MONITORINFOEXW& info : monitors) {
    const MonitorArea area{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
                           info.rcMonitor.bottom - info.rcMonitor.top};
    const std::wstring path = ProfilePath(info.szDevice);
    std::string unreadable;
    std::vector<std::uint8_t> icc;
    if (!path.empty()) icc = FileBytes(path, unreadable);
    // An unreadable file is keyed by why, so that it is said once.
    const std::string key = unreadable + std::string(icc.begin(), icc.end());
    profiles.push_back(Monitor(Utf8(info.szDevice), area, "Windows: " + Utf8(path), std::move(icc), key, unreadable));
  }
  return profiles;
}

}  // namespace tintscope
