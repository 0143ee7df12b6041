/*
 * Keeps the application's icons as vector paths in SVG path syntax, found by name. Each name leads
 * to two layers, one to fill and one to draw as lines, and a whole icon is both together. The
 * lookups share one table, built on first use and not changed afterwards. Nothing is painted here:
 * colour, pen width and size are up to whoever asks for the paths.
 */
#include "widgets/AppIcons.h"

#include <QHash>

namespace vindral {

namespace {

// The two layers of one icon, given in the order fill, stroke. Both are plain strings, so swapping
// them compiles and shows only on screen: "folder" and "folder_outline" have the same path, the
// first as fill and the second as stroke. An empty string means the icon has no such layer. Use ""
// for that and not a null pointer, to keep the entries uniform.
struct IconPaths
{
    // Closed shapes painted solid. In "error" it holds the exclamation mark: M11 7h2v6h-2z is a
    // bar from 11 to 13 across and 7 to 13 down, and M11 15h2v2h-2z the square dot under it, both
    // centred on 12. Nested shapes cut holes: in "location_on" the circle of radius 2.5 around
    // 12,9 leaves an opening in the pin, and in "check_circle_filled" the tick is cut out of the
    // disc.
    const char *fill;
    // Lines followed by a pen, which may stay open. In "expand_more", M6 9l6 6 6-6 runs from 6,9
    // to 12,15 and up to 18,9. The ring used by many icons, M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20
    // 0, goes from 2,12 to 22,12 and back, so its centre is 12,12. It takes two arcs because SVG
    // draws nothing for an arc that ends where it starts. A line as short as h.01 in "wifi_off"
    // shows as a dot only with a pen whose caps reach past the ends.
    const char *stroke;
};

// Circles are two half arcs; every filled sub-path is closed. The filled parts use the even-odd
// rule, so a sub-path inside another one cuts a hole.
const QHash<QString, IconPaths> &table()
{
    // Built on the first call and then shared; C++ makes that first initialisation thread-safe. A
    // name listed more than once keeps its last entry, since inserting a key that is there
    // replaces its value: "shield" is the one with the tick, and a change to an earlier entry of
    // that name does not show. The numbers use SVG's short form, where a sign or a second point
    // starts a new number: 3.4.3 in "verified" is 3.4 and .3. Capital letters give absolute
    // positions, small ones steps from the current point.
    static const QHash<QString, IconPaths> icons{
        // Sign-in, sign-up and account screens.
        {QStringLiteral("mail"), {"", "M3 5h18v14H3z M3 5l9 7 9-7"}},
        {QStringLiteral("lock"), {"M5 10h14v11H5z M11 14h2v3h-2z", "M8 10V7a4 4 0 0 1 8 0v3"}},
        {QStringLiteral("login"), {"", "M14 4h5v16h-5 M3 12h11 M10 8l4 4-4 4"}},
        {QStringLiteral("restore"), {"", "M4 12a8 8 0 1 0 2.3-5.7 M4 4v4h4 M12 8v4l3 2"}},
        {QStringLiteral("person_add"),
         {"M5 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z M1 20c0-3.6 4-5.5 8-5.5s8 1.9 8 5.5z", "M19.5 7v6 M16.5 10h6"}},
        {QStringLiteral("badge"),
         {"M6.5 12.5a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z M5 18c0-1.7 1.6-2.5 3.5-2.5s3.5.8 3.5 2.5z M14 12h5v1.5h-5z "
          "M14 15h4v1.5h-4z",
          "M3 7h18v13H3z M9 4h6v4H9z"}},
        {QStringLiteral("business"),
         {"M7 8h2v2H7z M7 12h2v2H7z M7 16h2v2H7z M15 13h2v2h-2z M15 17h2v2h-2z", "M3 21h18 M5 21V5h8v16 M13 10h6v11"}},
        {QStringLiteral("check"), {"", "M5 12.5l4.5 4.5L19 7.5"}},
        // Purchases.
        {QStringLiteral("shopping_cart"),
         {"", "M3 4h2l2.5 11h11l2-8H6.5 M8.5 19.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0 M15.5 19.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0"}},
        {QStringLiteral("open_in_new"), {"", "M14 4h6v6 M20 4l-9 9 M18 14v6H4V6h6"}},
        {QStringLiteral("check_circle"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M7 12.5l3 3 7-7"}},
        {QStringLiteral("cancel"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M8.5 8.5l7 7 M15.5 8.5l-7 7"}},
        {QStringLiteral("lock_reset"),
         {"M9 11h6v6H9z", "M4 12a8 8 0 1 0 2.3-5.7 M4 4v4h4 M10.5 11V9.5a1.5 1.5 0 0 1 3 0V11"}},
        {QStringLiteral("mark_email_read"), {"", "M3 5h18v8 M3 5v14h9 M3 5l9 7 9-7 M15 18l2 2 4-4"}},
        {QStringLiteral("auto_delete"),
         {"", "M3 6h12 M7 6V4h4v2 M4.5 6l1 14h5 M13 16a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0 -9 0 M17.5 14v2.2l1.5 1"}},
        {QStringLiteral("hourglass_empty"),
         {"", "M6 3h12 M6 21h12 M7 3c0 5 10 6 10 9s-10 4-10 9 M17 3c0 5-10 6-10 9s10 4 10 9"}},
        {QStringLiteral("error"), {"M11 7h2v6h-2z M11 15h2v2h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("warning"), {"M11 10h2v5h-2z M11 17h2v2h-2z", "M12 3L2 21h20z"}},
        {QStringLiteral("add"), {"", "M12 5v14 M5 12h14"}},
        {QStringLiteral("apple"),
         {"M12 7c-1-1.5-3-2-4.5-1.5C5 6.3 4 9 4.5 12c.6 4 3 8 5 8 1 0 1.5-.5 2.5-.5s1.5.5 2.5.5c2 0 4.4-4 5-8 "
          ".5-3-.5-5.7-3-6.5C15 5 13 5.5 12 7z M12 6c0-2 1.5-3.5 3.5-3.5 0 2-1.5 3.5-3.5 3.5z",
          ""}},
        {QStringLiteral("info"), {"M11 10.5h2v6.5h-2z M11 7h2v2h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("person"), {"M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z M4 20c0-3.6 4-5.5 8-5.5s8 1.9 8 5.5z", ""}},
        // The profile page.
        {QStringLiteral("arrow_back"), {"", "M20 12H5 M11 5l-7 7 7 7"}},
        {QStringLiteral("logout"), {"", "M10 4H5v16h5 M14 8l4 4-4 4 M18 12H9"}},
        {QStringLiteral("photo_camera"), {"", "M3 7h4l2-3h6l2 3h4v13H3z M8.5 13a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0"}},
        {QStringLiteral("delete"), {"", "M4 7h16 M9 7V4h6v3 M6 7l1 13h10l1-13 M10 11v6 M14 11v6"}},
        {QStringLiteral("verified"), {"", "M12 2l2.6 2.2 3.4-.3.7 3.3 2.9 1.8-1.4 3.1 1.4 3.1-2.9 1.8-.7 3.3-3.4-.3L12 22l-2.6-2.2-3.4.3-.7-3.3-2.9-1.8L3.8 12 2.4 8.9l2.9-1.8.7-3.3 3.4.3z M8 12l3 3 5-6"}},
        {QStringLiteral("admin_panel_settings"), {"M10 10a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z M8 16c0-2 2-3 4-3s4 1 4 3z", "M12 2l8 3v6c0 5-3.5 9.5-8 11-4.5-1.5-8-6-8-11V5z"}},
        {QStringLiteral("chevron_right"), {"", "M9 5l7 7-7 7"}},
        {QStringLiteral("chevron_left"), {"", "M15 5l-7 7 7 7"}},
        // Gallery and project files.
        {QStringLiteral("check_box"), {"", "M4 4h16v16H4z M7.5 12l3 3 6-6"}},
        {QStringLiteral("create_new_folder"), {"", "M3 6h6l2 2h10v11H3z M12 10.5v6 M9 13.5h6"}},
        {QStringLiteral("folder_special"), {"M12 10l1.2 2.4 2.6.4-1.9 1.8.5 2.6-2.4-1.3-2.4 1.3.5-2.6-1.9-1.8 2.6-.4z", "M3 6h6l2 2h10v11H3z"}},
        {QStringLiteral("drive_file_move"), {"", "M3 6h6l2 2h10v11H3z M8 13.5h8 M13 10.5l3 3-3 3"}},
        {QStringLiteral("insert_drive_file"), {"", "M6 2h8l5 5v15H6z M14 2v5h5"}},
        {QStringLiteral("image"), {"", "M3 4h18v16H3z M3 16l5-5 4 4 3-3 6 6 M15 8.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0"}},
        {QStringLiteral("cloud_download"), {"", "M7 18a5 5 0 0 1 -.5-10a6 6 0 0 1 11.5 1.5a4.3 4.3 0 0 1 -.5 8.5 M12 10v8 M9 15l3 3 3-3"}},
        {QStringLiteral("folder_zip"), {"", "M3 6h6l2 2h10v11H3z M14 8v2h-2v2h2v2h-2v2"}},
        {QStringLiteral("notifications_active"), {"", "M6 17V11a6 6 0 0 1 12 0v6l2 2H4z M10 21h4 M3 8a9 9 0 0 1 3-5 M21 8a9 9 0 0 0 -3-5"}},
        {QStringLiteral("badge"), {"M7.5 11.5a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z", "M3 6h18v14H3z M9 3h6v5H9z M6 17c.5-2 2-3 3.5-3s3 1 3.5 3 M14.5 12h4 M14.5 15h4"}},
        {QStringLiteral("business"), {"", "M3 21h18 M5 21V4h9v17 M14 9h5v12 M8 8h3 M8 12h3 M8 16h3"}},
        {QStringLiteral("email"), {"", "M3 5h18v14H3z M3 6l9 7 9-7"}},
        {QStringLiteral("phone"), {"", "M5 3h4l2 5-2.5 1.5a11 11 0 0 0 6 6L16 13l5 2v4a2 2 0 0 1 -2 2A17 17 0 0 1 3 5a2 2 0 0 1 2-2z"}},
        {QStringLiteral("lock"), {"M11 15h2v3h-2z", "M5 11h14v10H5z M8 11V7a4 4 0 0 1 8 0v4"}},
        {QStringLiteral("lock_reset"), {"", "M4 12a8 8 0 1 0 2.3-5.7 M4 3v4h4 M9 12h6v5H9z M10.5 12v-1.5a1.5 1.5 0 0 1 3 0V12"}},
        {QStringLiteral("check_circle"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M7.5 12l3 3 6-6"}},
        {QStringLiteral("shield"), {"", "M12 2l8 3v6c0 5-3.5 9.5-8 11-4.5-1.5-8-6-8-11V5z"}},
        {QStringLiteral("cancel"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M8.5 8.5l7 7 M15.5 8.5l-7 7"}},
        {QStringLiteral("warning"), {"M11 9h2v6h-2z M11 16.5h2v2h-2z", "M12 3L2 21h20z"}},
        {QStringLiteral("schedule"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M12 6v6l4 2"}},
        {QStringLiteral("notifications"), {"M10 20h4a2 2 0 0 1 -4 0z", "M6 17V11a6 6 0 0 1 12 0v6l2 2H4z"}},
        {QStringLiteral("edit"), {"", "M4 20h4L19 9l-4-4L4 16z M13 7l4 4"}},
        {QStringLiteral("upload"), {"M11 20.5h2v-9h3.5L12 7 7.5 11.5H11z M5 3.5h14v2H5z", ""}},
        {QStringLiteral("add_photo_alternate"), {"", "M14 4H4v16h16V10 M4 16l5-5 4 4 2-2 5 5 M18 2v6 M15 5h6"}},
        {QStringLiteral("check"), {"", "M5 12l5 5 9-10"}},
        {QStringLiteral("search"), {"", "M4 10a6 6 0 1 0 12 0a6 6 0 1 0 -12 0 M14.5 14.5L20 20"}},
        {QStringLiteral("branding_watermark"), {"M12 12h7v5h-7z", "M3 5h18v14H3z"}},
        {QStringLiteral("short_text"), {"", "M4 9h16 M4 15h10"}},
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
        {QStringLiteral("mark_email_unread"),
         {"M17 5a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z", "M3 6h11 M21 11v8H3V6 M3 6l9 7 5-3.9"}},
        {QStringLiteral("send"), {"M3 20l18-8L3 4v6l12 2-12 2z", ""}},
        {QStringLiteral("shield"), {"", "M12 2l8 3v6c0 5-3.4 9.4-8 11-4.6-1.6-8-6-8-11V5z M8.5 12l2.5 2.5 4.5-5"}},
        {QStringLiteral("photo_camera"),
         {"", "M3 7h4l2-3h6l2 3h4v13H3z M8.5 13a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0"}},
        {QStringLiteral("notifications"), {"M10 20a2 2 0 0 0 4 0z", "M6 17v-6a6 6 0 0 1 12 0v6l2 2H4z"}},
        {QStringLiteral("arrow_back"), {"", "M20 12H5 M11 6l-6 6 6 6"}},
        // The manager's home: cards, filters, bells, panels and the status editor.
        {QStringLiteral("folder"), {"M3 5h7l2 2h9v12H3z", ""}},
        {QStringLiteral("folder_outline"), {"", "M3 5h7l2 2h9v12H3z"}},
        {QStringLiteral("folder_open"), {"", "M3 19V5h7l2 2h7v3 M3 19l3-9h16l-3 9z"}},
        {QStringLiteral("apartment"),
         {"M7 7h2v2H7z M11 7h2v2h-2z M7 11h2v2H7z M11 11h2v2h-2z M7 15h2v2H7z M11 15h2v2h-2z M17 11h2v2h-2z "
          "M17 15h2v2h-2z",
          "M3 21h18 M4 21V3h12v18 M16 8h5v13"}},
        {QStringLiteral("location_on"),
         {"M12 2a7 7 0 0 1 7 7c0 5-7 13-7 13S5 14 5 9a7 7 0 0 1 7-7z M9.5 9a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0z", ""}},
        {QStringLiteral("handshake"),
         {"", "M2 11l4-4 4 2 3-2 4 1 5 4 M6 7l-4 4 6 6 2 1 2-1 M9 13l3 3 M11 11l4 4 M14 10l4 4 2-2"}},
        {QStringLiteral("checklist"), {"", "M3 6l2 2 3-3 M3 13l2 2 3-3 M11 7h10 M11 14h10 M4 20h2 M11 20h10"}},
        {QStringLiteral("construction"),
         {"", "M3 21l9-9 M12 12l3 3 M9 9l6-6 4 4-6 6 M14 14l6 6 M2 21h20"}},
        {QStringLiteral("pause_circle_outline"),
         {"M9 8h2v8H9z M13 8h2v8h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("check_circle_outline"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M7.5 12l3 3 6-6"}},
        {QStringLiteral("check_circle_filled"),
         {"M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0z M7 12.3l1.4-1.4 2.1 2.1 5.1-5.1 1.4 1.4-6.5 6.5z", ""}},
        {QStringLiteral("groups"),
         {"M9 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z M6 19c0-3 2.7-4.5 6-4.5s6 1.5 6 4.5z",
          "M3 10a2 2 0 1 0 4 0a2 2 0 1 0 -4 0 M17 10a2 2 0 1 0 4 0a2 2 0 1 0 -4 0 M1 18c0-2 1.3-3 3.5-3 M23 18c0-2-1.3-3-3.5-3"}},
        {QStringLiteral("description"), {"", "M6 2h8l5 5v15H6z M14 2v5h5 M9 13h7 M9 17h7"}},
        {QStringLiteral("payments"), {"", "M3 6h18v12H3z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M6 9v6 M18 9v6"}},
        {QStringLiteral("square_foot"), {"", "M4 4v16h16z M8 12v4h4 M4 8h2 M4 12h2 M4 16h2"}},
        {QStringLiteral("support_agent"),
         {"M9 10a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z",
          "M5 12V10a7 7 0 0 1 14 0v4 M3 11h2v5H3z M19 11h2v5h-2z M19 16c0 2-2 4-5 4h-2 M7 21c0-2.5 2.2-4 5-4"}},
        {QStringLiteral("notifications_none"), {"", "M6 17V11a6 6 0 0 1 12 0v6l2 2H4z M10 21h4"}},
        {QStringLiteral("drafts"), {"", "M3 10l9-6 9 6v10H3z M3 10l9 6 9-6"}},
        {QStringLiteral("close"), {"", "M6 6l12 12 M18 6L6 18"}},
        {QStringLiteral("menu"), {"", "M3 6h18 M3 12h18 M3 18h18"}},
        {QStringLiteral("build"), {"", "M14.5 3.5a5 5 0 0 0 5.8 6.3l-9.6 9.6a2 2 0 0 1 -2.8-2.8l9.6-9.6a5 5 0 0 0 -3-3.5z"}},
        {QStringLiteral("build_filled"),
         {"M14.5 3.5a5 5 0 0 0 5.8 6.3l-9.6 9.6a2 2 0 0 1 -2.8-2.8l9.6-9.6a5 5 0 0 0 -3-3.5z", ""}},
        {QStringLiteral("help"),
         {"M11 16h2v2h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.5"}},
        {QStringLiteral("help_filled"),
         {"M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0z M11 16h2v2h-2z M9 9.2a3 3 0 1 1 4.3 2.7c-.5.3-.8.6-.8 1.1v.5h-2v-.6c0-1.3.7-2 1.6-2.5a1 1 0 1 0 -1.5-.9z", ""}},
        {QStringLiteral("grid_view"), {"", "M4 4h7v7H4z M13 4h7v7h-7z M4 13h7v7H4z M13 13h7v7h-7z"}},
        {QStringLiteral("filter_list"), {"", "M4 6h16 M7 12h10 M10 18h4"}},
        {QStringLiteral("calculate"), {"", "M4 3h16v18H4z M8 7h8 M8 12h2 M14 12h2 M8 16h2 M14 16h2"}},
        {QStringLiteral("push_pin"), {"", "M9 3h6 M10 3v6l-3 4h10l-3-4V3 M12 13v8"}},
        // The project registration.
        {QStringLiteral("calendar_today"), {"M3 9h18v1.5H3z", "M3 5h18v16H3z M8 3v4 M16 3v4"}},
        {QStringLiteral("edit_calendar"), {"", "M3 5h18v8 M3 5v16h8 M3 10h18 M8 3v4 M16 3v4 M14 21v-2.5l5.5-5.5 2.5 2.5-5.5 5.5z"}},
        {QStringLiteral("attach_money"), {"", "M12 3v18 M16.5 7.5c0-1.7-2-3-4.5-3s-4.5 1.3-4.5 3 2 2.6 4.5 3.2 4.5 1.6 4.5 3.5-2 3.3-4.5 3.3-4.5-1.4-4.5-3.1"}},
        {QStringLiteral("money_off"), {"", "M12 3v18 M16.5 7.5c0-1.7-2-3-4.5-3s-4.5 1.3-4.5 3 2 2.6 4.5 3.2 4.5 1.6 4.5 3.5-2 3.3-4.5 3.3-4.5-1.4-4.5-3.1 M4 4l16 16"}},
        {QStringLiteral("playlist_add"), {"", "M3 6h12 M3 11h12 M3 16h8 M18 12v8 M14 16h8"}},
        {QStringLiteral("arrow_right"), {"M10 7l5 5-5 5z", ""}},
        {QStringLiteral("auto_fix_high"), {"M17 2l.9 2.1L20 5l-2.1.9L17 8l-.9-2.1L14 5l2.1-.9z M7 3l.6 1.4L9 5l-1.4.6L7 7l-.6-1.4L5 5l1.4-.6z", "M4 20L16 8"}},
        {QStringLiteral("sticky_note"), {"", "M4 4h16v11l-5 5H4z M15 20v-5h5 M8 9h8 M8 13h4"}},
        // Notes, members, side menus, help centre, tutorials and about.
        {QStringLiteral("notes_off"), {"", "M4 4h16v11l-5 5H4z M8 9h8 M8 13h4 M3 3l18 18"}},
        {QStringLiteral("alarm"), {"", "M4 13a8 8 0 1 0 16 0a8 8 0 1 0 -16 0 M12 9v4l3 2 M3 5l3-2 M21 5l-3-2"}},
        {QStringLiteral("refresh"), {"", "M20 12a8 8 0 1 1-2.3-5.7 M20 4v4h-4"}},
        {QStringLiteral("share"),
         {"M15 5a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z M3 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z M15 19a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z",
          "M8.5 10.5l7-4 M8.5 13.5l7 4"}},
        {QStringLiteral("add_task"), {"", "M20 12a8 8 0 1 1-4-6.9 M8 12l3 3 9-9 M19 15v6 M16 18h6"}},
        {QStringLiteral("engineering"),
         {"M5 9h14v2H5z", "M7 9a5 5 0 0 1 10 0 M12 4v3 M8 13a4 4 0 0 0 8 0 M4 21c0-3 3.6-5 8-5s8 2 8 5"}},
        {QStringLiteral("handyman"), {"", "M14 4a4 4 0 0 0 5 5l-9 9-3 1 1-3 9-9 M4 4l5 5 M3 8l5-5"}},
        {QStringLiteral("block"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M5 5l14 14"}},
        {QStringLiteral("chat"), {"", "M3 5h18v12H8l-5 4z M7 9h10 M7 13h6"}},
        {QStringLiteral("timer"), {"", "M4 13a8 8 0 1 0 16 0a8 8 0 1 0 -16 0 M12 13V9 M9 2h6"}},
        {QStringLiteral("star"), {"M12 2l3 6.5 7 .8-5.2 4.8 1.4 7-6.2-3.6-6.2 3.6 1.4-7L2 9.3l7-.8z", ""}},
        {QStringLiteral("forum"), {"", "M3 4h13v9H7l-4 3z M8 16v1h9l4 3V8h-3"}},
        {QStringLiteral("public"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M2 12h20 M12 2c3 3 3 17 0 20 M12 2c-3 3-3 17 0 20"}},
        {QStringLiteral("gavel"), {"", "M6 8l6-6 4 4-6 6z M9 11l10 10 M3 21h8"}},
        {QStringLiteral("privacy_tip"), {"M11 10.5h2v6h-2z M11 7h2v2h-2z", "M12 2l8 3v6c0 5-3.5 9-8 11-4.5-2-8-6-8-11V5z"}},
        {QStringLiteral("whatsapp"),
         {"M8.5 7.5c.5-.5 1.2-.4 1.5.2l.8 1.7c.2.4 0 .8-.3 1.1l-.5.5c.6 1.3 1.7 2.4 3 3l.5-.5c.3-.3.7-.5 1.1-.3l1.7.8c.6.3.7 1 .2 1.5-1 1-2.8 1.2-5-.2s-3.8-3.4-4.3-5.3c-.3-1.2 0-2.1 1.3-2.5z",
          "M3 21l1.4-4.6A9 9 0 1 1 8 20z"}},
        {QStringLiteral("lightbulb"), {"", "M9 18h6 M10 21h4 M8.5 15a6 6 0 1 1 7 0c-.5.5-.5 1-.5 3H9c0-2 0-2.5-.5-3z"}},
        {QStringLiteral("attach_money_circle"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M15 8.5c-.5-1-1.6-1.5-3-1.5-1.7 0-3 .9-3 2.3 0 3 6 1.6 6 4.6 0 1.3-1.3 2.1-3 2.1-1.5 0-2.6-.6-3-1.7 M12 5v2 M12 17v2"}},
        {QStringLiteral("build_circle"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M13 7a3 3 0 0 0 3.5 4l-5 5-2-2 5-5A3 3 0 0 1 13 7z"}},
        {QStringLiteral("video_library"), {"M10 8v6l5-3z", "M6 4h15v14H6z M3 7v14h15"}},
        {QStringLiteral("play_arrow"), {"M8 5v14l11-7z", ""}},
        {QStringLiteral("confirmation_number"), {"", "M3 7h18v3a2 2 0 0 0 0 4v3H3v-3a2 2 0 0 0 0-4z M14 7v10"}},
        {QStringLiteral("group_off"),
         {"", "M6 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M2 19c0-3 3-4.5 7-4.5s7 1.5 7 4.5 M15 5a3 3 0 0 1 0 6 M18 14.5c2 .6 4 1.8 4 4.5 M3 3l18 18"}},
        {QStringLiteral("dashboard"), {"", "M3 3h8v10H3z M13 3h8v6h-8z M13 11h8v10h-8z M3 15h8v6H3z"}},
        {QStringLiteral("architecture"), {"", "M12 3v3 M9.5 8a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0 M10.5 10L5 21 M13.5 10L19 21 M7 16h10"}},
        {QStringLiteral("settings"),
         {"", "M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M12 2v3 M12 19v3 M2 12h3 M19 12h3 M4.9 4.9l2.1 2.1 M17 17l2.1 2.1 M4.9 19.1L7 17 M17 7l2.1-2.1"}},
        {QStringLiteral("inventory"), {"", "M3 4h18v5H3z M5 9v11h14V9 M9 13h6"}},
        {QStringLiteral("expand_more"), {"", "M6 9l6 6 6-6"}},
        {QStringLiteral("wifi_off"), {"", "M2 8.5a15 15 0 0 1 6-3 M12 5a15 15 0 0 1 10 3.5 M5 12a10 10 0 0 1 4-2.2 M15 10a10 10 0 0 1 4 2 M8.5 15.5a5 5 0 0 1 7 0 M12 19h.01 M3 3l18 18"}},
        {QStringLiteral("pie_chart"), {"M12 2v10h10A10 10 0 0 0 12 2z", "M10 4.2A8 8 0 1 0 19.8 14H10z"}},
        {QStringLiteral("supervisor_account"),
         {"", "M5 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M1 19c0-3 3-4.5 7-4.5s7 1.5 7 4.5 M14 6a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0 M16 12c3 0 6 1.3 6 4"}},
        {QStringLiteral("swap_horiz"), {"", "M4 8h15 M15 4l4 4-4 4 M20 16H5 M9 12l-4 4 4 4"}},
        {QStringLiteral("hourglass"), {"", "M6 2h12 M6 22h12 M7 2c0 6 10 6 10 10S7 16 7 22 M17 2c0 6-10 6-10 10s10 4 10 10"}},
        {QStringLiteral("arrow_forward"), {"", "M4 12h16 M14 6l6 6-6 6"}},
        {QStringLiteral("analytics"), {"M7 12h2v5H7z M11 8h2v9h-2z M15 14h2v3h-2z", "M3 3h18v18H3z"}},
        {QStringLiteral("add_a_photo"), {"", "M3 8h4l2-3h6l2 3h2v12H3z M9 14a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M19 2v5 M16.5 4.5h5"}},
        // Daily reports: the form's panels and dialogs.
        {QStringLiteral("wb_sunny"),
         {"M8 12a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z",
          "M12 2v3 M12 19v3 M2 12h3 M19 12h3 M4.9 4.9l2.1 2.1 M17 17l2.1 2.1 M4.9 19.1l2.1-2.1 M17 7l2.1-2.1"}},
        {QStringLiteral("cloud"), {"M7 19a5 5 0 0 1 -.6-9.96A6 6 0 0 1 18 10a4.5 4.5 0 0 1 -.5 9z", ""}},
        {QStringLiteral("water_drop"), {"M12 3c3.5 4.5 6 8 6 11a6 6 0 0 1 -12 0c0-3 2.5-6.5 6-11z", ""}},
        {QStringLiteral("thunderstorm"),
         {"M7 15a4.5 4.5 0 0 1 -.5-8.97A5.5 5.5 0 0 1 17 7a4 4 0 0 1 -.5 8z M11 16h3l-2 3h2.5l-4.5 4 1.5-4H9z", ""}},
        {QStringLiteral("cloud_sync"),
         {"", "M7 17a4.5 4.5 0 0 1 -.5-8.97A5.5 5.5 0 0 1 17 8a4 4 0 0 1 0 8 M10 14l2-2 2 2 M12 12v8 M14 20l-2 2"}},
        // Daily reports: the project's report list.
        {QStringLiteral("settings_system_daydream"),
         {"", "M3 5h18v12H3z M8 21h8 M8.5 13a2.5 2.5 0 0 1 .3-5A3.5 3.5 0 0 1 15.5 9a2 2 0 0 1 0 4z"}},
        {QStringLiteral("cloud_queue"), {"", "M7 19a5 5 0 0 1 -.6-9.96A6 6 0 0 1 18 10a4.5 4.5 0 0 1 -.5 9z"}},
        {QStringLiteral("filter_list_off"), {"", "M3 6h18 M6 12h12 M10 18h4 M3 3l18 18"}},
        {QStringLiteral("assignment_late"), {"M11 8h2v6h-2z M11 16h2v2h-2z", "M5 4h14v17H5z M9 2h6v4H9z"}},
        {QStringLiteral("library_books"), {"", "M3 6v15h15 M7 2h14v15H7z M10 6h8 M10 10h8 M10 14h5"}},
        {QStringLiteral("arrow_forward_ios"), {"", "M8 3l9 9-9 9"}},
        {QStringLiteral("manage_accounts"),
         {"M6 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0z M2 20c0-3.6 3.6-5.5 8-5.5c1 0 2 .1 2.8.3L12 20z",
          "M16 18a2 2 0 1 0 4 0a2 2 0 1 0 -4 0 M18 14.5v1.5 M18 20v1.5 M14.5 18H16 M20 18h1.5"}},
        {QStringLiteral("remove_circle_outline"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M7 12h10"}},
        {QStringLiteral("add_circle_outline"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M7 12h10 M12 7v10"}},
        {QStringLiteral("arrow_upward"), {"", "M12 20V4 M5 11l7-7 7 7"}},
        {QStringLiteral("cloud_upload"),
         {"", "M7 18a4.5 4.5 0 0 1 -.5-8.97A5.5 5.5 0 0 1 17 9a4 4 0 0 1 0 8 M12 20v-8 M9 15l3-3 3 3"}},
        {QStringLiteral("refresh"), {"", "M20 12a8 8 0 1 1 -2.3-5.7 M20 4v4h-4"}},
        {QStringLiteral("wifi_off"),
         {"", "M3 3l18 18 M2 9a15 15 0 0 1 5-3 M22 9a15 15 0 0 0 -10-4 M5 12.5a10 10 0 0 1 4-2.3 M19 12.5a10 10 0 0 0 -2-1.4 "
              "M8.5 16a5 5 0 0 1 7 0 M12 20h.01"}},
        {QStringLiteral("broken_image"), {"", "M3 3h18v18H3z M3 15l4-4 4 4 3-3 7 7 M3 9l5 3 5-4 8 5"}},
        {QStringLiteral("people_outline"),
         {"", "M4 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M14 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M1 19c0-3 3-4.5 6-4.5s6 1.5 6 4.5 "
              "M13 15c1-.4 2-.5 4-.5 3 0 6 1.5 6 4.5"}},
        {QStringLiteral("person_outline"), {"", "M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M4 21c0-4 3.6-6 8-6s8 2 8 6"}},
        // The project hub: its side menu, header and action bar.
        {QStringLiteral("assignment"), {"", "M5 4h14v17H5z M9 2h6v4H9z M8 11h8 M8 15h8"}},
        {QStringLiteral("photo_camera_back"), {"", "M3 7h4l2-3h6l2 3h4v13H3z M6 17l4-4 3 3 2-2 3 3"}},
        {QStringLiteral("monetization_on"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M12 5.5v13 M15 9c0-1.2-1.3-2-3-2s-3 .8-3 2 1.3 1.8 3 2.2 3 1 3 2.3-1.3 2.2-3 2.2-3-.9-3-2.1"}},
        {QStringLiteral("group"), {"", "M5 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M1 20c0-3.3 3.6-5 8-5s8 1.7 8 5 M15 4.5a3.5 3.5 0 0 1 0 7 M19 15c2.4.6 4 2.2 4 5"}},
        {QStringLiteral("folder_shared"), {"M12.5 12a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z M10.5 17.5c0-1.5 1.8-2.3 4-2.3s4 .8 4 2.3z", "M3 5h7l2 2h9v12H3z"}},
        {QStringLiteral("photo_library"), {"", "M7 3h14v14H7z M3 7v14h14 M7 14l4-4 3 3 2-2 5 5"}},
        {QStringLiteral("home_repair_service"), {"", "M3 8h18v12H3z M9 8V5h6v3 M3 13h18 M9 11v4 M15 11v4"}},
        {QStringLiteral("inventory_2"), {"", "M3 4h18v5H3z M5 9v11h14V9 M10 13h4"}},
        {QStringLiteral("warning_amber"), {"M11 10h2v5h-2z M11 16.5h2v2h-2z", "M12 3.5L2.5 20.5h19z"}},
        {QStringLiteral("add_task"), {"", "M20 11v9H4V4h11 M8 11l3 3 7-8 M19 15v6 M16 18h6"}},
        {QStringLiteral("save"), {"", "M4 4h13l3 3v13H4z M7 4v5h9V4 M8 14h8v6H8z"}},
        {QStringLiteral("arrow_downward"), {"", "M12 4v16 M6 14l6 6 6-6"}},
        {QStringLiteral("expand_more"), {"", "M6 9l6 6 6-6"}},
        {QStringLiteral("expand_less"), {"", "M6 15l6-6 6 6"}},
        {QStringLiteral("more_horiz"), {"M4 12a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z M10 12a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z M16 12a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z", ""}},
        {QStringLiteral("person_pin"), {"M9.5 9a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0z M7.5 15c0-1.7 2-2.7 4.5-2.7s4.5 1 4.5 2.7z", "M4 3h16v15h-5l-3 3-3-3H4z"}},
        {QStringLiteral("straighten"), {"", "M2 8h20v8H2z M6 8v4 M10 8v3 M14 8v4 M18 8v3"}},
        {QStringLiteral("speed"), {"", "M3 17a9 9 0 1 1 18 0 M12 17l4-6 M3 17h3 M18 17h3"}},
        {QStringLiteral("picture_as_pdf"), {"", "M6 2h9l5 5v15H6z M15 2v5h5 M9 12h2a1.5 1.5 0 0 1 0 3H9v-3 M9 15v3 M14 12v6 M14 12h2 M14 15h1.5"}},
        {QStringLiteral("history_edu"), {"", "M4 4h12v16H4z M8 8h4 M8 12h4 M14 20l6-10-2-1-6 10z"}},
        {QStringLiteral("lock_outline"), {"", "M5 10h14v11H5z M8 10V7a4 4 0 0 1 8 0v3 M12 14v3"}},
        {QStringLiteral("info_outline"), {"M11 11h2v6h-2z M11 7h2v2h-2z", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("arrow_upward"), {"", "M12 20V4 M6 10l6-6 6 6"}},
        {QStringLiteral("search_off"), {"", "M3 10a7 7 0 1 0 14 0a7 7 0 1 0 -14 0 M15 15l6 6 M7 7l6 6 M13 7l-6 6"}},
        {QStringLiteral("receipt"), {"", "M6 2h12v20l-3-2-3 2-3-2-3 2z M9 7h6 M9 11h6 M9 15h4"}},
        {QStringLiteral("table_chart"), {"", "M3 4h18v16H3z M3 9h18 M3 14h18 M9 9v11 M15 9v11"}},
        {QStringLiteral("account_balance_wallet"), {"", "M3 6h16v14H3z M3 6l12-3v3 M14 11h7v5h-7z"}},
        {QStringLiteral("layers"), {"", "M12 3l9 5-9 5-9-5z M3 13l9 5 9-5"}},
        {QStringLiteral("refresh"), {"", "M20 12a8 8 0 1 1-2.3-5.7 M20 4v5h-5"}},
        {QStringLiteral("balance"), {"", "M12 3v18 M7 21h10 M4 7h16 M4 7l-3 7a3 3 0 0 0 6 0z M20 7l-3 7a3 3 0 0 0 6 0z"}},
        {QStringLiteral("work"), {"", "M3 7h18v13H3z M9 7V4h6v3 M3 12h18"}},
        {QStringLiteral("filter_list_off"), {"", "M4 6h16 M7 12h10 M10 18h4 M3 3l18 18"}},
        // The schedule.
        {QStringLiteral("add_circle"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0 M12 7v10 M7 12h10"}},
        {QStringLiteral("date_range"), {"M7 12h2v2H7z M11 12h2v2h-2z M15 12h2v2h-2z", "M3 5h18v16H3z M3 9h18 M8 3v4 M16 3v4"}},
        {QStringLiteral("format_list_bulleted"),
         {"M3 5h2v2H3z M3 11h2v2H3z M3 17h2v2H3z", "M8 6h13 M8 12h13 M8 18h13"}},
        {QStringLiteral("touch_app"), {"", "M9 11V5a1.5 1.5 0 0 1 3 0v6 M12 10a1.5 1.5 0 0 1 3 0v1 M15 11a1.5 1.5 0 0 1 3 0v4c0 3-2 6-5 6h-1c-2 0-3-1-4-2l-3-4a1.5 1.5 0 0 1 2.3-2l1.7 1.5"}},
        {QStringLiteral("more_vert"), {"M10.5 4h3v3h-3z M10.5 10.5h3v3h-3z M10.5 17h3v3h-3z", ""}},
        {QStringLiteral("history"), {"", "M4 12a8 8 0 1 0 2.3-5.7 M4 4v4h4 M12 8v4l3 2"}},
        {QStringLiteral("engineering"), {"", "M6 9a6 6 0 0 1 12 0z M4 9h16 M8 12a4 4 0 0 0 8 0 M5 21c0-3 3-5 7-5s7 2 7 5"}},
        {QStringLiteral("bar_chart"), {"M4 13h4v7H4z M10 4h4v16h-4z M16 9h4v11h-4z", ""}},
        {QStringLiteral("list"), {"M3 5h2v2H3z M3 11h2v2H3z M3 17h2v2H3z", "M8 6h13 M8 12h13 M8 18h13"}},
        {QStringLiteral("keyboard_arrow_up"), {"", "M6 15l6-6 6 6"}},
        {QStringLiteral("track_changes"), {"M10 12a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z", "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M7 12a5 5 0 1 0 10 0a5 5 0 1 0 -10 0"}},
        {QStringLiteral("content_copy"), {"", "M9 9h11v11H9z M5 15H4V4h11v1"}},
        {QStringLiteral("computer"), {"", "M3 5h18v11H3z M1 20h22"}},
        {QStringLiteral("sync"), {"", "M4 12a8 8 0 0 1 13.7-5.7 M20 12a8 8 0 0 1-13.7 5.7 M18 3v4h-4 M6 21v-4h4"}},
        {QStringLiteral("radio_button_unchecked"), {"", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0"}},
        {QStringLiteral("arrow_right_alt"), {"", "M4 12h15 M14 7l5 5-5 5"}},
        {QStringLiteral("edit_document"), {"", "M6 3h8l4 4v7 M6 3v18h6 M14 3v4h4 M14 21l1-3 5-5 2 2-5 5z"}},
        // The material calculators: the change of the measurement system, the live yield.
        {QStringLiteral("tune"),
         {"M7 2h2v6H7z M15 10h2v6h-2z M11 18h2v4h-2z", "M3 5h4 M9 5h12 M3 13h12 M17 13h4 M3 20h8 M13 20h8"}},
        {QStringLiteral("auto_awesome"),
         {"M10 4l1.8 5.2L17 11l-5.2 1.8L10 18l-1.8-5.2L3 11l5.2-1.8z M18 2l.9 2.1L21 5l-2.1.9L18 8l-.9-2.1L15 5l2.1-.9z "
          "M18 15l.7 1.3L20 17l-1.3.7L18 19l-.7-1.3L16 17l1.3-.7z",
          ""}},
        {QStringLiteral("keyboard_arrow_down"), {"", "M6 9l6 6 6-6"}},
        // The cost proposal: the stage's reference book and the start of a project.
        {QStringLiteral("menu_book"), {"", "M2 5c3-1.3 6.5-1.3 10 1c3.5-2.3 7-2.3 10-1v14c-3-1.3-6.5-1.3-10 1c-3.5-2.3-7-2.3-10-1z M12 6v14"}},
        // The client area: its bottom bar, its empty states and its side menu.
        {QStringLiteral("home"), {"", "M3 11l9-7 9 7 M5 9.5V20h5v-6h4v6h5V9.5"}},
        {QStringLiteral("timeline"), {"", "M3 17l5-5 4 4 8-8 M2 17a1 1 0 1 0 2 0a1 1 0 1 0 -2 0 M20 9a1 1 0 1 0 2 0a1 1 0 1 0 -2 0"}},
        {QStringLiteral("trending_up"), {"", "M3 17l6-6 4 4 8-8 M15 7h6v6"}},
        {QStringLiteral("notifications_off"), {"", "M6 17v-6a6 6 0 0 1 9.5-4.9 M18 11v6h2 M4 17h12 M10 20h4 M3 3l18 18"}},
        {QStringLiteral("folder_off"), {"", "M3 6h6l2 2h10v11H3z M3 3l18 18"}},
        {QStringLiteral("home_work"), {"", "M2 12l6-5 6 5 M4 10.5V20h8v-9.5 M14 4h8v16h-6 M17 8h2 M17 12h2 M17 16h2"}},
        {QStringLiteral("support_agent"), {"", "M5 13v-2a7 7 0 0 1 14 0v2 M3 12h3v5H3z M18 12h3v5h-3z M19 17c0 2-2 3-5 3h-2"}},
        {QStringLiteral("settings"),
         {"", "M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M12 2v3 M12 19v3 M2 12h3 M19 12h3 M4.9 4.9l2.1 2.1 M17 17l2.1 2.1 "
              "M4.9 19.1l2.1-2.1 M17 7l2.1-2.1"}},
        {QStringLiteral("rocket_launch"),
         {"M10.5 9.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z",
          "M12 2c3 2.5 4.5 6 4 11l-2 3h-4l-2-3c-.5-5 1-8.5 4-11z M8 13l-3 3v3l4-2 M16 13l3 3v3l-4-2 M10.5 19.5l1.5 2.5 1.5-2.5"}},
    };
    // The reference stays valid until the process ends its statics, and each call gives the same
    // hash. The lookups below rely on this when they compare an iterator from one call with the
    // end from another.
    return icons;
}

} // namespace

// The filled layer, or an empty text. Empty has two meanings: the name is unknown, or the icon
// consists of lines alone, like "menu". Ask has() to tell them apart, and do not take an empty
// result as a missing icon.
QString AppIcons::fill(const QString &name)
{
    // The match is exact, case and underscores included. constFind adds nothing to the table when
    // the name is absent, so asking for unknown names leaves names() unchanged.
    const auto it = table().constFind(name);
    // The end is tested before the iterator is dereferenced. Latin-1 is enough because path data
    // is plain ASCII. The text is converted anew on each call, so a caller that repaints often may
    // prefer to keep the result.
    return it == table().constEnd() ? QString() : QString::fromLatin1(it->fill);
}

// The counterpart of fill() for the line layer, with the same two meanings of empty. Painting an
// icon takes both calls: "info" has its ring here and its letter in the filled layer, so either
// one alone gives half a picture.
QString AppIcons::stroke(const QString &name)
{
    const auto it = table().constFind(name);
    // Empty for icons made of solid shapes: "play_arrow" is just the triangle 8,5 to 8,19 to 19,12
    // in the filled layer, so there is nothing to hand to a pen.
    return it == table().constEnd() ? QString() : QString::fromLatin1(it->stroke);
}

// Tells whether the name has an entry, whichever of its layers are filled in. This is the reliable
// test for a name that comes from outside the code, as fill() and stroke() answer an unknown one
// with an empty text and no error.
bool AppIcons::has(const QString &name)
{
    return table().contains(name);
}

// The known names, each once, even where the table above lists a name several times. The order is
// that of the hash, not of the source, and may differ from one run to the next, so sort the list
// before showing it or comparing it with another.
QStringList AppIcons::names()
{
    // keys() walks the table and builds a new list on each call. To check a single name, has()
    // does it without that cost.
    return table().keys();
}

} // namespace vindral

#include "moc_AppIcons.cpp"
