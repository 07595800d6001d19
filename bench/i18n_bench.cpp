// The cost of the game's texts in another language: choosing the language
// at start-up (the environment and the system's list, then the table), and
// looking a text up, as the clock and the score do every frame.
#include <benchmark/benchmark.h>

#include "i18n/Catalogue.h"
#include "i18n/Language.h"

namespace {

void BM_ChooseLanguageAtStart(benchmark::State& state) {
    for (auto _ : state) {
        const bool used = i18n::Catalogue::Instance().Use(i18n::SystemLanguage());
        benchmark::DoNotOptimize(used);
    }
    i18n::Catalogue::Instance().Use(i18n::kSourceLanguage);
}
BENCHMARK(BM_ChooseLanguageAtStart);

void BM_LookUpAText(benchmark::State& state) {
    i18n::Catalogue::Instance().Use("en");
    for (auto _ : state) {
        const char* text =
            Tr("線がちかちかしたら流れ星が降ってきます。つかまえるといいことがあります。");
        benchmark::DoNotOptimize(text);
    }
    i18n::Catalogue::Instance().Use(i18n::kSourceLanguage);
}
BENCHMARK(BM_LookUpAText);

}  // namespace

BENCHMARK_MAIN();
