#pragma once
// A sample hospital for demonstrations and performance checks.
#include "db/Connection.h"

#include <QDate>

namespace server {

struct DemoOptions {
    int items = 0;       // 0: the sample's items; more: a generated item file of that size
    int locations = 0;   // 0: the sample's locations; more: that many stock locations
    QDate asOf = {};     // the day the sample is "today"; invalid: the current date
};

// Limits of the generated sets. Items are numbered from 1001: above 98,999 items the codes pass
// five digits, the most the item master numbers a new item to, so a hospital that large (made to
// measure growth) takes no new items there.
constexpr int kDemoMinItems = 50;
constexpr int kDemoMaxItems = 1000000;
constexpr int kDemoMinLocations = 5;
constexpr int kDemoMaxLocations = 500;

// What is wrong with the options, for the user; empty when they are fine.
QString demoOptionsProblem(const DemoOptions& options);

// Fills an initialized, empty database with a sample hospital in one transaction: the profile,
// switches, users with rights and locations, locations of each type, every code table,
// suppliers, items with generic names, stock at several locations with its stock-card history,
// and documents of every kind in each of their states. Everything is derived from a fixed seed
// and the day options.asOf, so the same options give the same rows. Throws, changing nothing,
// when the options are out of range or the database already holds a hospital, locations or items.
void loadDemoData(db::Connection& c, const DemoOptions& options);

} // namespace server
