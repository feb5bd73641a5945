// The message-centre page units on the recording back end, inside the real
// frame and cluster unit: every design send of a stretch of frames, by name
// and time, so a test can ask what reached a name and when.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "hmi_view_cluster.h"
#include "view_test_port.h"

struct tSend {
  uint64_t t;  // ms after the stretch began
  std::string name;
  std::string value;  // a number, or a text in quotes
};

// Every name the page units and the frame bind, numbered from 1: the units
// bind once, in whichever test calls them first.
inline const std::vector<const wchar_t*> kLhsNames = {
    L"lhs_menus_deck",
    L"lhs_content_deck",
    L"lhs_hdl_deck",
    L"lhs_btn_deck",
    L"lhs_bkgnd_deck",
    L"lhs_bottom_deck",
    L"lhs_up_arrow_deck",
    L"lhs_down_arrow_deck",
    L"lhs_cursor",
    L"lhs_hdl_text",
    L"lhs_bottom_text",
    L"lhs_content_slide_horizontal",
    L"lhs_content_slide_vertical",
    L"lhs_hdl_opacity",
    L"lhs_bottom_opacity",
    L"lhs_progress_width",
    L"trip_dist_val_text",
    L"trip_dist_unit_text",
    L"trip_afe_val_text",
    L"trip_afe_unit_text",
    L"trip_clk_val_text",
    L"trip_layout",
    L"lhs_shared_lne1_text",
    L"lhs_shared_lne2_text",
    L"lhs_shared_lne3_text",
    L"lhs_shared_deck",
    L"lhs_lne1_text",
    L"lhs_lne2_text",
    L"lhs_lne3_text",
    L"lhs_lne4_text",
    L"lhs_popup_deck",
    L"lhs_popup_bkgnd_deck",
    L"lhs_popup_content_deck",
    L"lhs_popup_hdl_deck",
    L"lhs_popup_progress_deck",
    L"lhs_popup_icon_deck",
    L"lhs_popup_hdl_text",
    L"lhs_popup_bkgnd_opacity",
    L"lhs_popup_content_opacity",
    L"lhs_popup_hdl_opacity",
    L"lhs_popup_progress_opacity",
    L"lhs_popup_progress_segmented",
    L"lhs_popup_progress_continuous_width",
    L"lhs_popup_cursor",
    L"lhs_popup_cursor_deck",
    L"lhs_popup_cursor_opacity",
    L"lhs_popup_check",
    L"lhs_popup_check_deck",
    L"lhs_popup_check_visibility",
    L"lhs_popup_lne_1_text",
    L"lhs_popup_lne_2_text",
    L"lhs_popup_lne_3_text",
    L"lhs_popup_lne_4_text",
    L"lhs_popup_lne_5_text",
    L"tachometer_deck",
};

class LhsUnitFixture : public ::testing::Test, public PlayerFixtureBase {
 protected:
  LhsUnitFixture() {
    int32_t index = 1;
    for (const wchar_t* n : kLhsNames) {
      port.names[n] = index;
      byIndex[index++] = std::string(n, n + std::wcslen(n));
    }
    player->connect();
    HmiViewVariantSelect();
    HmiViewClusterInit();
    frameAt(now);
    port.take();
  }
  ~LhsUnitFixture() override {
    // Everything still running ends before the next test's player.
    run(1000);
    cHM_ViewPlayer::getInstance()->setRootView(nullptr);
  }

  // Frames every 8 ms over ms (the first 1 ms after the call); every send.
  std::vector<tSend> run(uint64_t ms) {
    std::vector<tSend> out;
    const uint64_t start = now;
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        std::size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        if (digits == 0 || digits >= line.size() || line[digits] != '=') continue;
        const auto it = byIndex.find(std::stoi(line.substr(0, digits)));
        if (it == byIndex.end()) continue;
        out.push_back({now - start, it->second, line.substr(digits + 1)});
      }
    }
    now -= 8;  // the last frame; the next stretch begins 1 ms after it
    return out;
  }

  static std::vector<tSend> Of(const std::vector<tSend>& sends, const std::string& name) {
    std::vector<tSend> out;
    for (const tSend& s : sends)
      if (s.name == name) out.push_back(s);
    return out;
  }
  // The last value sent to the name, or "none".
  static std::string Last(const std::vector<tSend>& sends, const std::string& name) {
    const auto of = Of(sends, name);
    return of.empty() ? "none" : of.back().value;
  }
  // The time of the first send to the name, or 99999.
  static uint64_t First(const std::vector<tSend>& sends, const std::string& name) {
    const auto of = Of(sends, name);
    return of.empty() ? 99999 : of.front().t;
  }

  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};
