#pragma once
// The monitors' profiles on Windows: the profile Windows associates with each monitor, as
// GetICMProfileW answers on a device context of that monitor (else the WCS default profile of
// the monitor's device). Read at the start and again when Windows says the displays or the
// settings changed (WM_DISPLAYCHANGE, WM_SETTINGCHANGE, to a hidden window of its own, which
// the thread's message loop or the next ProfileAt delivers).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MonitorProfiles.h"

namespace tintscope {

class Win32DisplayProfiles final : public MonitorProfiles {
 public:
  explicit Win32DisplayProfiles(ProblemCall onProblem = {});
  ~Win32DisplayProfiles() override;
  Win32DisplayProfiles(const Win32DisplayProfiles&) = delete;
  Win32DisplayProfiles& operator=(const Win32DisplayProfiles&) = delete;

  // The path of the profile Windows gives for the monitor named device ("\\.\DISPLAY1"); empty
  // when none.
  static std::wstring ProfilePath(const std::wstring& device);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Changed() override;
  std::vector<std::shared_ptr<const DisplayProfile>> ReadMonitors(std::size_t& fallback) override;

  HWND window_ = nullptr;
  bool changed_ = false;
};

}  // namespace tintscope
