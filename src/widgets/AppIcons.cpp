#include "widgets/AppIcons.h"

#include <QHash>

namespace vindral {

namespace {

struct IconPaths
{
    const char *fill;
    const char *stroke;
};

// Circles are two half arcs; every filled sub-path is closed. The filled parts use the even-odd
// rule, so a sub-path inside another one cuts a hole.
const QHash<QString, IconPaths> &table()
{
    static const QHash<QString, IconPaths> icons{
        {QStringLiteral("info"), {"M11 10.5h2v6.5h-2z M11 7h2v2h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("person"), {"M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z M4 20c0-3.6 4-5.5 8-5.5s8 1.9 8 5.5z", ""}},
        {QStringLiteral("image_not_supported"),
         {"M6 17l3.5-4.5 2.5 3 1.5-2 4.5 3.5z", "M4 4h16v16H4z M2.5 2.5l19 19"}},
        {QStringLiteral("download"), {"M11 3.5h2v9h3.5L12 17 7.5 12.5H11z M5 18.5h14v2H5z", ""}},
        {QStringLiteral("security_update_warning"), {"M11 6.5h2v7h-2z M11 15.5h2v2h-2z", "M7 2h10v20H7z"}},
        {QStringLiteral("visibility"),
         {"M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z", "M2 12c2.8-4.6 6.2-7 10-7s7.2 2.4 10 7c-2.8 4.6-6.2 7-10 7s-7.2-2.4-10-7z"}},
        {QStringLiteral("visibility_off"),
         {"M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z",
          "M2 12c2.8-4.6 6.2-7 10-7s7.2 2.4 10 7c-2.8 4.6-6.2 7-10 7s-7.2-2.4-10-7z M3 3l18 18"}},
        {QStringLiteral("palette"),
         {"M5.5 11.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z M8.5 7.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z "
          "M12.5 7.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z M15.5 11.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z",
          "M12 3a9 9 0 1 0 0 18c1 0 1.6-.7 1.6-1.5 0-.9-.6-1.2-.6-2.1 0-.9.7-1.4 1.6-1.4H17a4 4 0 0 0 4-4c0-5-4-9-9-9z"}},
        {QStringLiteral("smartphone"), {"M11 17.5h2v2h-2z", "M7 2h10v20H7z"}},
        {QStringLiteral("light_mode"),
         {"M8 12a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z",
          "M12 1.5v2.5 M12 20v2.5 M1.5 12H4 M20 12h2.5 M4.6 4.6l1.8 1.8 M17.6 17.6l1.8 1.8 M4.6 19.4l1.8-1.8 "
          "M17.6 6.4l1.8-1.8"}},
        {QStringLiteral("dark_mode"), {"M11 3a9 9 0 1 0 10 10a7 7 0 0 1 -10 -10z", ""}},
        {QStringLiteral("language"),
         {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M2 12h20 M12 2c2.7 2.9 4 6.2 4 10s-1.3 7.1-4 10 "
              "M12 2c-2.7 2.9-4 6.2-4 10s1.3 7.1 4 10"}},
        {QStringLiteral("arrow_drop_down"), {"M7 10l5 5 5-5z", ""}},
    };
    return icons;
}

} // namespace

QString AppIcons::fill(const QString &name)
{
    const auto it = table().constFind(name);
    return it == table().constEnd() ? QString() : QString::fromLatin1(it->fill);
}

QString AppIcons::stroke(const QString &name)
{
    const auto it = table().constFind(name);
    return it == table().constEnd() ? QString() : QString::fromLatin1(it->stroke);
}

bool AppIcons::has(const QString &name)
{
    return table().contains(name);
}

QStringList AppIcons::names()
{
    return table().keys();
}

} // namespace vindral
