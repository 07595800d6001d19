#include "tips/TipsTicker.h"

#include "app/ScreenConfig.h"
#include "i18n/Catalogue.h"
#include "platform/Kit.h"
#include "settings/SaveData.h"

namespace {

// The strip's top edge and the text's top, above the screen's bottom.
constexpr int kStripAboveBottom = 50;
constexpr int kTextAboveBottom = 40;

}  // namespace

TipItem::TipItem(const std::string& message)
    : x(ScreenConfig::Instance().Width()),
      y(ScreenConfig::Instance().Height() - kTextAboveBottom),
      text(message),
      width(GetDrawFormatStringWidth("%s", message.c_str())) {}

void TipItem::Scroll(int step) {
    x -= step;
    DrawFormatString(x, y, GetColor(255, 255, 255), "%s", text.c_str());
}

bool TipItem::HasPassedMiddle() const {
    return x + width < ScreenConfig::Instance().Width() / 2;
}

bool TipItem::IsGone() const {
    return x + width < 0;
}

TipsTicker::TipsTicker()
    : strip("data\\tipsyoko.png", 0, ScreenConfig::Instance().Height() - kStripAboveBottom),
      tipTexts{
          // The greeting comes only first, at the start of every game. Kept
          // whole on its line, as the translators see it.
          // clang-format off
          Tr("こんばんは。ここには\"ちっぷす\"が流れます。不要な時はオプションから消してください。"),
          // clang-format on
          Tr("いい夜ですね。"),
          Tr("星空はきれいですね。"),
          Tr("そろそろお休みになりませんか？"),
          Tr("るるるるる～。"),
          Tr("星は近づいてきます。ぶつかられたらおしまいです。"),
          Tr("右クリックをおしっぱなすと遠くを狙えます。"),
          Tr("ぴよぴよ。"),
          Tr("左クリックで\"ぶらっくほーる\"を配置できます。いっぱい配置すると吸います。"),
          Tr("照準が青くなるとなにかしらの星が吸いこめます。"),
          Tr("線がちかちかしたら流れ星が降ってきます。つかまえるといいことがあります。"),
          Tr("ぴよ？"),
          Tr("ゲームは一日1時間!!"),
          Tr("一定の条件を満たすと\"れこーど\"が表示されます。"),
      } {
    items.emplace_back(tipTexts[0]);
}

void TipsTicker::Update() {
    // Only the exact "on" shows the strip; while it is off the messages wait
    // where they stand.
    enabled = SaveData::Instance().GetString("tips") == "on";
    if (!enabled)
        return;
    strip.Draw();
    ScrollItems();
    if (items.empty() || items.back().HasPassedMiddle())
        AddNext();
}

void TipsTicker::ScrollItems() {
    for (auto it = items.begin(); it != items.end();) {
        it->Scroll(kScrollStep);
        if (it->IsGone()) {
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void TipsTicker::AddNext() {
    // Any message but the greeting, the same one possibly twice in a row.
    const int index = GetRand(static_cast<int>(tipTexts.size()) - 2) + 1;
    items.emplace_back(tipTexts[index]);
}
