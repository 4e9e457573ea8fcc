// Helpers for the catalogue tests: a temporary MAME directory with the
// assigns pointing into it, captured messages and status windows, and
// records built from a list of (name, description) sets.
#pragma once

#include "common/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/game_list.h"
#include "host/feedback.h"

// The catalogue's part of the program's record.
struct CatalogueRecord {
    GameList catalogue;
    GameList romSets;
    Categories categories;
};

struct Set {
    std::string name;
    std::string description;
};

// A record as the scan leaves it: the sets in romSets (in the given
// order) and one row each in availableList, view 0 shown with its first
// row selected.
std::unique_ptr<CatalogueRecord> contextWith(const std::vector<Set>& sets);

// The set names of a list's rows, joined by commas.
std::string namesOf(const RowList& list);

// Each non-empty list as "A: a[P..] b[..B]", lists joined by " | ":
// A available, HR hidden ROMs, P preferred, HP hidden preferred, W
// working, HW hidden working, N non-working, HN hidden non-working,
// H hidden. Marks: P preferred, W working or B broken, S own settings.
std::string summary(const CatalogueRecord& context);

// Shows the view and selects the game's row in it as a user would.
void selectGame(CatalogueRecord& context, int view, const std::string& name);

// A fresh directory under /tmp that is MAME: (and holds PROGDIR/, the
// program's directory), with messages and status windows captured.
class CatalogueTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path root;
    std::filesystem::path mame;
    std::filesystem::path progdir;
    std::vector<std::string> messages;
    std::vector<std::string> statusTexts;

  private:
    FeedbackSink previousSink;
};
