/*
 * Finds a header word's row in the settings table, then reads or writes the document through it:
 * by the row's member pointer or, where that is null, as an entry of CoordParams.
 */
#include "model/header_settings.h"

#include "model/numbers.h"

const HeaderSetting* HeaderSettingOfWord(int k) {
  for (const HeaderSetting& f : kHeaderSettings)
    if (f.word == k) return &f;
  return nullptr;
}

int HeaderValue(const Document& d, const HeaderSetting& f) {
  return f.value ? d.*f.value : d.CoordParams[static_cast<size_t>(f.coordParam)];
}

void SetHeaderValue(Document& d, const HeaderSetting& f, int v) {
  if (f.value)
    d.*f.value = v;
  else
    d.CoordParams[static_cast<size_t>(f.coordParam)] = Wrap16(v);
}

int HeaderWordAsLoaded(int k, int raw) {
  // An unused word has no row, and its raw value passes through unchanged.
  const HeaderSetting* f = HeaderSettingOfWord(k);
  return f ? WordAsLoaded(*f, raw) : raw;
}
