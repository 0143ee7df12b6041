// The rules of the source tree: includes go down the layers of docs/ARCHITECTURE.md (whose table
// this test reads) and form no cycle, folders kept apart there never include each other, a
// subsystem of screens/ never includes another and is registered in app_router/Subsystems.cpp,
// screens and widgets reach stored data through repositories, and no QML file writes its own
// colour, font size or corner radius. The team server's program carries no symbol of the shell.
// Each rule is also run on a small planted tree, to show that it catches what it must.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <functional>

namespace {

const QString kSourceDir = QStringLiteral(VINDRAL_SOURCE_DIR);

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The layer of each folder, from the table of the "## Layers" section: rows "| 0 | `core` | ...".
QMap<QString, int> readLayerTable(const QString &markdown)
{
    QMap<QString, int> layers;
    const qsizetype section = markdown.indexOf(QLatin1String("\n## Layers"));
    if (section < 0)
        return layers;
    const qsizetype end = markdown.indexOf(QLatin1String("\n## "), section + 1);
    const QString text = markdown.mid(section, end < 0 ? -1 : end - section);
    static const QRegularExpression row(QStringLiteral(R"(^\|\s*(\d+)\s*\|([^|]*)\|)"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression folder(QStringLiteral("`([a-z_0-9]+)`"));
    for (auto rows = row.globalMatch(text); rows.hasNext();) {
        const auto r = rows.next();
        const int layer = r.captured(1).toInt();
        for (auto names = folder.globalMatch(r.captured(2)); names.hasNext();)
            layers.insert(names.next().captured(1), layer);
    }
    return layers;
}

// The folders kept apart, from the rows "| `server` | `shell` |" of the "## Layers" section: the
// first folder never includes the second.
QMultiMap<QString, QString> readApartTable(const QString &markdown)
{
    QMultiMap<QString, QString> apart;
    const qsizetype section = markdown.indexOf(QLatin1String("\n## Layers"));
    if (section < 0)
        return apart;
    const qsizetype end = markdown.indexOf(QLatin1String("\n## "), section + 1);
    const QString text = markdown.mid(section, end < 0 ? -1 : end - section);
    static const QRegularExpression row(QStringLiteral(R"(^\|\s*`([a-z_0-9]+)`\s*\|\s*`([a-z_0-9]+)`\s*\|\s*$)"),
                                        QRegularExpression::MultilineOption);
    for (auto rows = row.globalMatch(text); rows.hasNext();) {
        const auto r = rows.next();
        apart.insert(r.captured(1), r.captured(2));
    }
    return apart;
}

QStringList filesUnder(const QString &root, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The subsystem of a path under screens/ ("screens/login/X.h" -> "login"); empty for the
// scaffolding at the root of screens/ and for every other folder.
QString subsystemOf(const QString &path)
{
    const QStringList parts = path.split(u'/');
    return parts.size() >= 3 && parts[0] == QLatin1String("screens") ? parts[1] : QString();
}

// Every include of the tree `src` that breaks a rule, as "file:line: what".
QStringList checkIncludes(const QString &src, const QMap<QString, int> &layers,
                          const QMultiMap<QString, QString> &apart = {})
{
    QStringList problems;
    const int top = layers.isEmpty() ? 0 : *std::max_element(layers.begin(), layers.end()) + 1;
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    for (const QString &file : filesUnder(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
        const QString folder = file.contains(u'/') ? file.section(u'/', 0, 0) : QString();
        if (!folder.isEmpty() && !layers.contains(folder)) {
            problems << file + QStringLiteral(": folder '") + folder + QStringLiteral("' has no row in the layer table");
            continue;
        }
        const int own = folder.isEmpty() ? top : layers.value(folder);
        const QString text = readText(src + u'/' + file);
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(1);
            const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
            const QString where = file + u':' + QString::number(line) + QStringLiteral(": ");
            if (target.startsWith(QLatin1String("../")) || target.startsWith(QLatin1String("./"))) {
                problems << where + QStringLiteral("relative include \"") + target + u'"';
                continue;
            }
            if (!target.contains(u'/'))
                continue; // a moc file, a generated header, or one beside the file
            const QString targetFolder = target.section(u'/', 0, 0);
            if (!layers.contains(targetFolder)) {
                problems << where + QStringLiteral("include of an unknown folder \"") + target + u'"';
                continue;
            }
            if (layers.value(targetFolder) > own) {
                problems << where + QStringLiteral("upward include \"") + target + QStringLiteral("\" (layer ")
                                + QString::number(layers.value(targetFolder)) + QStringLiteral(" from layer ")
                                + QString::number(own) + u')';
                continue;
            }
            if (apart.contains(folder, targetFolder)) {
                problems << where + QStringLiteral("include of \"") + target + QStringLiteral("\": ") + folder
                                + QStringLiteral(" never includes ") + targetFolder;
                continue;
            }
            const QString from = subsystemOf(file);
            const QString to = subsystemOf(target);
            if (!to.isEmpty() && folder == QLatin1String("screens") && from != to)
                problems << where + QStringLiteral("include of another subsystem \"") + target + u'"';
        }
    }
    return problems;
}

// Every include cycle of the tree `src`, as "a.h -> b.h -> a.h": files reached through the
// includes written from src/ that lead back to a file on the way.
QStringList checkIncludeCycles(const QString &src)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    const QStringList files = filesUnder(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    const QSet<QString> known(files.begin(), files.end());
    QMap<QString, QStringList> edges;
    for (const QString &file : files) {
        const QString text = readText(src + u'/' + file);
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (known.contains(target))
                edges[file] << target;
        }
    }
    QStringList problems;
    enum class Mark { Open, Done };
    QMap<QString, Mark> marks;
    QStringList path;
    // Depth first; a file met again while still open closes a cycle.
    std::function<void(const QString &)> visit = [&](const QString &file) {
        marks.insert(file, Mark::Open);
        path << file;
        for (const QString &next : edges.value(file)) {
            if (!marks.contains(next)) {
                visit(next);
            } else if (marks.value(next) == Mark::Open) {
                const QStringList cycle = path.mid(path.indexOf(next)) << next;
                problems << cycle.join(QStringLiteral(" -> ")) + QStringLiteral(": include cycle");
            }
        }
        path.removeLast();
        marks.insert(file, Mark::Done);
    };
    for (const QString &file : files)
        if (!marks.contains(file))
            visit(file);
    return problems;
}

// The symbols of the shell among a program's symbols (the output of `nm -C`), one per line.
QStringList shellSymbols(const QString &nmOutput)
{
    static const QRegularExpression shell(QStringLiteral(R"(\b(AppContext|MessageBarService|AppServices)\b)"));
    QStringList found;
    for (const QString &line : nmOutput.split(u'\n'))
        if (shell.match(line).hasMatch())
            found << line.trimmed();
    return found;
}

// "perfil_gestor" -> "PerfilGestor".
QString camel(const QString &folder)
{
    QString name;
    for (const QString &part : folder.split(u'_', Qt::SkipEmptyParts))
        name += part.left(1).toUpper() + part.mid(1);
    return name;
}

// Every subsystem folder of screens/ has its registration, and the list in
// app_router/Subsystems.cpp calls exactly those.
QStringList checkSubsystems(const QString &src)
{
    QStringList problems;
    const QString list = readText(src + QStringLiteral("/app_router/Subsystems.cpp"));
    QStringList folders = QDir(src + QStringLiteral("/screens")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected;
    for (const QString &folder : folders) {
        const QString name = camel(folder);
        const QString function = QStringLiteral("register") + name + QStringLiteral("Routes");
        expected << function;
        const QString header = QStringLiteral("screens/") + folder + u'/' + name + QStringLiteral("Routes.h");
        if (!readText(src + u'/' + header).contains(function + u'('))
            problems << header + QStringLiteral(": missing, or it does not declare ") + function;
        if (!list.contains(function + QStringLiteral("(routes);")))
            problems << QStringLiteral("app_router/Subsystems.cpp: ") + function + QStringLiteral(" is not called");
    }
    static const QRegularExpression call(QStringLiteral(R"(\b(register\w+Routes)\(routes\);)"));
    for (auto it = call.globalMatch(list); it.hasNext();) {
        const QString function = it.next().captured(1);
        if (!expected.contains(function))
            problems << QStringLiteral("app_router/Subsystems.cpp: ") + function + QStringLiteral(" has no folder in screens/");
    }
    return problems;
}

// The colours, font sizes and corner radii a QML file writes itself instead of taking them from
// the theme, as "file:line: what".
QStringList checkQmlTokens(const QString &src)
{
    QStringList problems;
    static const QRegularExpression colourString(
        QStringLiteral(R"re("(#[0-9A-Fa-f]{3,8}|white|black|red|green|blue|yellow|orange|gray|grey|cyan|magenta|gold|silver|purple|pink|brown|navy)")re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colourFunction(QStringLiteral(R"(\bQt\.(rgba|rgb|hsla|hsva|hsl|hsv)\s*\()"));
    static const QRegularExpression fontSize(QStringLiteral(R"(\b(pixelSize|pointSize)\s*:\s*-?[0-9])"));
    static const QRegularExpression fontSizeProperty(QStringLiteral(R"(\bproperty\s+\w+\s+fontSize\s*:\s*[0-9])"));
    static const QRegularExpression radius(QStringLiteral(R"(\b(radius|cornerRadius)\s*:\s*([0-9][0-9.]*))"));
    // The effects whose `radius` is the reach of a blur or a shadow, not a corner.
    static const QRegularExpression blurElement(
        QStringLiteral(R"(^\s*(?:\w+\.)?(DropShadow|InnerShadow|GaussianBlur|FastBlur|RecursiveBlur|Glow|ZoomBlur|MaskedBlur|DirectionalBlur|RadialBlur)\s*\{)"));
    static const QRegularExpression openElement(QStringLiteral(R"(^\s*(?:\w+\.)*[A-Z]\w*\s*\{)"));

    for (const QString &file : filesUnder(src, {QStringLiteral("*.qml")})) {
        const QStringList lines = readText(src + u'/' + file).split(u'\n');
        // The element each open brace belongs to: true for a blur effect.
        QList<bool> blurStack;
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            const qsizetype comment = line.indexOf(QLatin1String("//"));
            if (comment >= 0 && !line.left(comment).contains(u'"'))
                line = line.left(comment);
            const QString where = file + u':' + QString::number(i + 1) + QStringLiteral(": ");
            const bool opens = openElement.match(line).hasMatch();
            const bool blur = blurElement.match(line).hasMatch();
            const bool insideBlur = blur || (!opens && !blurStack.isEmpty() && blurStack.last());
            if (auto m = colourString.match(line); m.hasMatch())
                problems << where + QStringLiteral("colour literal ") + m.captured(0);
            if (auto m = colourFunction.match(line); m.hasMatch())
                problems << where + QStringLiteral("colour built in QML (") + m.captured(0) + QStringLiteral("...)");
            if (fontSize.match(line).hasMatch() || fontSizeProperty.match(line).hasMatch())
                problems << where + QStringLiteral("font size written as a number");
            for (auto it = radius.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                if (m.captured(2).toDouble() == 0)
                    continue;
                if (m.captured(1) == QLatin1String("radius") && insideBlur)
                    continue;
                problems << where + QStringLiteral("corner radius written as a number");
            }
            // Follow the braces: a line that opens an element pushes its kind, every other
            // opening brace inherits the kind around it.
            for (QChar c : line) {
                if (c == u'{') {
                    blurStack.append(opens ? blur : (!blurStack.isEmpty() && blurStack.last()));
                } else if (c == u'}' && !blurStack.isEmpty()) {
                    blurStack.removeLast();
                }
            }
        }
    }
    return problems;
}

// A QML text with its comments blanked and the insides of its string literals replaced by
// underscores (the quotes kept), so that braces, semicolons and slashes in them count for nothing.
QString maskedQml(const QString &text)
{
    QString out = text;
    enum { Code, Line, Block, Double, Single, Template } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
            } else if (c == u'"') {
                state = Double;
            } else if (c == u'\'') {
                state = Single;
            } else if (c == u'`') {
                state = Template;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case Double:
        case Single:
        case Template:
            if (c == u'\\' && next != u'\n') {
                out[i] = out[i + 1] = u'_';
                ++i;
            } else if ((state == Double && c == u'"') || (state == Single && c == u'\'') || (state == Template && c == u'`')) {
                state = Code;
            } else if (c != u'\n') {
                out[i] = u'_';
            }
            break;
        }
    }
    return out;
}

// The texts that Qt Quick would read as markup, where another user's words may be (a name, a
// title, a message): a Text or Label whose text is computed (anything but catalogue texts and
// literals joined) without a textFormat of its own, and a ToolTip element with a computed text
// and the style's own content item (which reads markup), as "file:line: what". Markup in such a
// text would restyle what the reader sees, and an image in it would be fetched from anywhere.
QStringList checkQmlTextFormats(const QString &src)
{
    static const QRegularExpression elementOpening(QStringLiteral(R"((?:^|[:\s])((?:[A-Z]\w*\.)*([A-Z]\w*))\s*$)"));
    static const QRegularExpression plainTerms(QStringLiteral(
        R"re(^\(?\s*(?:L10n\.t\.\w+(?:\.to(?:Upper|Lower)Case\(\))?|"_*"|'_*'|\d+)(?:\s*\+\s*(?:L10n\.t\.\w+(?:\.to(?:Upper|Lower)Case\(\))?|"_*"|'_*'|\d+))*\s*\)?$)re"));
    // Catalogue texts and literals joined, or a choice among such (whatever chooses).
    const auto plainText = [](QString expression) {
        expression = expression.trimmed();
        if (expression.endsWith(u';'))
            expression.chop(1);
        // The parts between the top-level '?' and ':' of a choice; a part before a '?' chooses.
        QStringList results;
        int depth = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= expression.size(); ++i) {
            const QChar c = i < expression.size() ? expression[i] : QChar(u':');
            if (c == u'(' || c == u'[')
                ++depth;
            else if (c == u')' || c == u']')
                --depth;
            else if (depth == 0 && (c == u'?' || c == u':')) {
                if (c == u':')
                    results << expression.mid(from, i - from).trimmed();
                from = i + 1;
            }
        }
        return std::all_of(results.cbegin(), results.cend(), [](const QString &r) { return plainTerms.match(r).hasMatch(); });
    };
    static const QRegularExpression binding(QStringLiteral(R"(^(text|textFormat|contentItem)\s*:(.*)$)"), QRegularExpression::DotMatchesEverythingOption);
    QStringList problems;
    struct Frame
    {
        QString type; // empty for a block that is no element (a function, a grouped property)
        int textLine = 0;
        bool computedText = false;
        bool textFormat = false;
        bool contentItem = false;
    };
    for (const QString &file : filesUnder(src, {QStringLiteral("*.qml")})) {
        const QString text = maskedQml(readText(src + u'/' + file));
        QList<Frame> frames(1);
        qsizetype statement = 0;
        int line = 1;
        // A binding of the innermost element, from its statement's text; `endsAt`: the text that
        // follows it, to tell an expression that goes on over the next line.
        const auto take = [&](const QString &stmt, qsizetype endsAt, bool opensBlock) {
            Frame &f = frames.last();
            if (f.type.isEmpty())
                return;
            const auto m = binding.match(stmt.trimmed());
            if (!m.hasMatch())
                return;
            if (m.captured(1) == QLatin1String("textFormat")) {
                f.textFormat = true;
            } else if (m.captured(1) == QLatin1String("contentItem")) {
                f.contentItem = true;
            } else {
                qsizetype after = endsAt;
                while (after < text.size() && text[after].isSpace())
                    ++after;
                const bool goesOn = after < text.size() && QStringLiteral("?:+.&|-*/").contains(text[after]);
                f.textLine = line;
                f.computedText = opensBlock || goesOn || !plainText(m.captured(2));
            }
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'{') {
                const QString stmt = text.mid(statement, i - statement);
                const auto m = elementOpening.match(stmt);
                const bool element = m.hasMatch() && !stmt.trimmed().startsWith(QLatin1String("on"));
                take(stmt.left(element ? m.capturedStart(1) : stmt.size()).trimmed() + (element ? QStringLiteral(" x") : QString()), i,
                     !element);
                Frame opened;
                opened.type = element ? m.captured(2) : QString();
                frames.append(opened);
                statement = i + 1;
            } else if (c == u'}') {
                const QString stmt = text.mid(statement, i - statement);
                take(stmt, i, false);
                if (frames.size() > 1) {
                    const Frame f = frames.takeLast();
                    const QString where = file + u':' + QString::number(f.textLine) + QStringLiteral(": ");
                    if ((f.type == QLatin1String("Text") || f.type == QLatin1String("Label")) && f.computedText && !f.textFormat)
                        problems << where + f.type + QStringLiteral(" shows a computed text without a textFormat");
                    if (f.type == QLatin1String("ToolTip") && f.computedText && !f.contentItem)
                        problems << where + QStringLiteral("ToolTip shows a computed text in the style's own text item");
                }
                statement = i + 1;
            } else if (c == u';' || c == u'\n') {
                take(text.mid(statement, i - statement), i + 1, false);
                statement = i + 1;
            }
            if (c == u'\n')
                ++line;
        }
    }
    return problems;
}

// Screens and widgets reach stored data through the repositories of domain/ only: no backend
// handle (nor the data context's), no database client, no document path handed to a string
// operation of AppServices.
const QRegularExpression &directDataAccess()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\bbackend\(\)|\bcurrentBackend\(\)|[.>]db\(\)|\badminDb\(\)|\b(readDocument|updateDocument|setDocument|deleteDocument|addDocument|)"
        R"(readCollection|queryDocuments|updateDocuments|writeDocuments|countDocuments)\b|::caminho(Sub)?\()"));
    return pattern;
}

// What a screen's state takes from the application without AppServices, where a test could not
// stand in: the accounts service or a service found by a locator.
const QRegularExpression &directServiceReach()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\bauthService\(\)|\b\w+::instance\()"));
    return pattern;
}

// Every file of screens/ and widgets/ that reaches data directly (or a service past AppServices),
// as "file:line: what".
QStringList checkDataAccess(const QString &src)
{
    QStringList problems;
    QStringList files;
    for (const QString &folder : {QStringLiteral("screens"), QStringLiteral("widgets")})
        for (const QString &f : filesUnder(src + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}))
            files << folder + u'/' + f;
    for (const QString &file : std::as_const(files)) {
        const QString text = readText(src + u'/' + file);
        const auto m = directDataAccess().match(text);
        if (m.hasMatch()) {
            const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
            problems << file + u':' + QString::number(line) + QStringLiteral(": reaches stored data without a repository (")
                            + m.captured(0) + u')';
        }
        const auto r = directServiceReach().match(text);
        if (r.hasMatch()) {
            const int line = int(text.left(r.capturedStart()).count(u'\n')) + 1;
            problems << file + u':' + QString::number(line) + QStringLiteral(": reaches a service without AppServices (")
                            + r.captured(0) + u')';
        }
    }
    return problems;
}

// The text of a C++ source with its comments, string and character literals blanked (newlines
// kept, so that offsets still give line numbers).
QString withoutCommentsAndLiterals(const QString &text)
{
    QString out = text;
    enum class In { Code, Line, Block, String, Char, Raw } in = In::Code;
    QString rawEnd;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (in) {
        case In::Code:
            if (c == u'/' && next == u'/') {
                in = In::Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                in = In::Block;
                out[i] = u' ';
            } else if (c == u'R' && next == u'"' && (i == 0 || !(out.at(i - 1).isLetterOrNumber() || out.at(i - 1) == u'_'))) {
                const qsizetype open = out.indexOf(u'(', i + 2);
                if (open < 0)
                    return out;
                rawEnd = u')' + out.mid(i + 2, open - i - 2) + u'"';
                in = In::Raw;
                i = open;
            } else if (c == u'"') {
                in = In::String;
            } else if (c == u'\'' && !(i > 0 && out.at(i - 1).isDigit())) {
                in = In::Char;
            }
            break;
        case In::Line:
            if (c == u'\n')
                in = In::Code;
            else
                out[i] = u' ';
            break;
        case In::Block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                in = In::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case In::String:
        case In::Char:
            if (c == u'\\') {
                out[i] = u' ';
                if (i + 1 < out.size() && out.at(i + 1) != u'\n')
                    out[++i] = u' ';
            } else if ((in == In::String && c == u'"') || (in == In::Char && c == u'\'')) {
                in = In::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case In::Raw:
            if (out.mid(i, rawEnd.size()) == rawEnd) {
                i += rawEnd.size() - 1;
                in = In::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// The position just past the bracket that closes the one at `open` ('(' '<' '{' '['), or -1.
qsizetype closing(const QString &text, qsizetype open)
{
    const QChar o = text.at(open);
    const QChar c = o == u'(' ? u')' : o == u'<' ? u'>' : o == u'{' ? u'}' : u']';
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == o)
            ++depth;
        else if (text.at(i) == c && --depth == 0)
            return i + 1;
    }
    return -1;
}

// The parameters of a list "(a, b<c, d>, e = f(g))", split at the commas of its own level.
QStringList parameters(const QString &list)
{
    QStringList out;
    QString current;
    int depth = 0;
    for (const QChar c : list) {
        if (c == u'(' || c == u'<' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u'>' || c == u']' || c == u'}')
            --depth;
        if (c == u',' && depth == 0) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

// The name of a parameter taken by reference ("const QString &name", "Backend& b"); empty for
// one taken by value (a pointer, a smart pointer, a function whose own parameters are references).
QString referenceParameter(QString parameter)
{
    int depth = 0;
    qsizetype end = parameter.size();
    for (qsizetype i = 0; i < parameter.size(); ++i) {
        const QChar c = parameter.at(i);
        if (c == u'(' || c == u'<' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u'>' || c == u']' || c == u'}')
            --depth;
        else if (c == u'=' && depth == 0) {
            end = i;
            break;
        }
    }
    parameter = parameter.left(end).trimmed();
    static const QRegularExpression named(QStringLiteral(R"(^(.*?)\b(\w+)$)"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = named.match(parameter);
    if (!m.hasMatch())
        return {};
    QString type = m.captured(1);
    // The references inside template arguments or a function type are not the parameter's own.
    QString own;
    depth = 0;
    for (const QChar c : type) {
        if (c == u'(' || c == u'<' || c == u'[')
            ++depth;
        else if (c == u')' || c == u'>' || c == u']')
            --depth;
        else if (depth == 0)
            own += c;
    }
    return own.contains(u'&') ? m.captured(2) : QString();
}

// The document database past the repositories: the database client's own headers and types, a
// backend's database handle (as the signed-in user or with the backend's own rights) and the
// queries made on it. Only backend/ and domain/ hold these; values written into a document
// (FieldValue), the fields of a document (Fields) and the queue of writes (SyncEngine) are not queries.
const QRegularExpression &rawQueryInclude()
{
    // One quote is written \" (the same to the expression): moc reads a raw text as a plain one
    // and needs its quotes to pair.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^[ \t]*#\s*include\s+"backend/docdb/(?!FieldValue\.h"|Fields\.h\"|SyncEngine\.h")\w+\.h")re"),
        QRegularExpression::MultilineOption);
    return pattern;
}

const QRegularExpression &rawQuerySymbol()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\bdocdb::(Database|CollectionReference|DocumentReference|Query|QuerySnapshot|DocumentSnapshot|WriteBatch|)"
        R"(Transaction|Filter|Op|Direction|Source|ListenerRegistration|Merge)\b)"
        R"(|[.>]db\(\)|\badminDb\(\)|[.>]collection(Group)?\()"));
    return pattern;
}

// The files outside backend/ and domain/ that still query the database themselves, each until its
// reads and writes move onto repositories. The list only shrinks: a file listed here that no
// longer queries is a problem too, so that it leaves the list.
const QStringList &stillQuerying()
{
    static const QStringList files{
        // the shell hands the backend's database to the repositories (its data context)
        QStringLiteral("shell/AppContext.cpp"),
    };
    return files;
}

// Every source of the tree `src` outside backend/ and domain/ (and the programs' roots) that
// queries the database by include or by symbol, as "file:line: what"; `allowed` are the files
// that still may, each of which must still do so.
QStringList checkRawQueries(const QString &src, const QStringList &allowed)
{
    QStringList problems;
    for (const QString &file : filesUnder(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
        const QString folder = file.section(u'/', 0, 0);
        if (folder == QLatin1String("backend") || folder == QLatin1String("domain") || !file.contains(u'/'))
            continue;
        // The include's path is a literal: includes are read from the text as written, symbols
        // from the code alone.
        const QString written = readText(src + u'/' + file);
        const QString code = withoutCommentsAndLiterals(written);
        QRegularExpressionMatch m = rawQueryInclude().match(written);
        const QString *where = &written;
        if (!m.hasMatch()) {
            m = rawQuerySymbol().match(code);
            where = &code;
        }
        if (m.hasMatch() && !allowed.contains(file)) {
            const int line = int(where->left(m.capturedStart()).count(u'\n')) + 1;
            problems << file + u':' + QString::number(line) + QStringLiteral(": queries the database without a repository (")
                            + m.captured(0).simplified() + u')';
        } else if (!m.hasMatch() && allowed.contains(file)) {
            problems << file + QStringLiteral(": no longer queries the database: take it off the list of files that still do");
        }
    }
    return problems;
}

// The repositories of the tree `src` (DocumentRepository and every class deriving from it), each
// with the names of the member functions that read the object (not static): its own and those it
// inherits from DocumentRepository.
QHash<QString, QSet<QString>> repositoryMembers(const QString &src)
{
    static const QRegularExpression head(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(final\s*)?(:\s*public\s+(vindral::)?DocumentRepository\b[^{;]*)?\{)"));
    static const QRegularExpression declared(QStringLiteral(R"(([~\w]+)\s*\($)"));
    static const QRegularExpression skipped(
        QStringLiteral(R"(^(template\s*<[^;]*?>\s*)?(static|using|friend|enum|struct|class|typedef)\b)"));
    static const QRegularExpression access(QStringLiteral(R"(\b(public|protected|private)\s*:)"));
    QHash<QString, QSet<QString>> members;
    for (const QString &file : filesUnder(src, {QStringLiteral("*.h")})) {
        const QString text = withoutCommentsAndLiterals(readText(src + u'/' + file));
        for (auto it = head.globalMatch(text); it.hasNext();) {
            const auto h = it.next();
            const QString name = h.captured(1);
            if (name != QLatin1String("DocumentRepository") && !h.capturedLength(3))
                continue;
            const qsizetype open = h.capturedEnd() - 1;
            const qsizetype end = closing(text, open);
            if (end < 0)
                continue;
            // The class body at its own level: inline bodies and nested types end a declaration.
            QString own;
            int depth = 0;
            for (qsizetype i = open + 1; i < end - 1; ++i) {
                const QChar c = text.at(i);
                if (c == u'{' && depth++ == 0)
                    own += u';';
                else if (c == u'}')
                    --depth;
                else if (depth == 0)
                    own += c;
            }
            QSet<QString> &names = members[name];
            for (QString d : own.split(u';')) {
                d = d.replace(access, QString()).simplified();
                if (skipped.match(d).hasMatch())
                    continue;
                const qsizetype paren = d.indexOf(u'(');
                if (paren < 0)
                    continue;
                const auto n = declared.match(d.left(paren + 1));
                if (n.hasMatch() && !n.captured(1).contains(u'~') && n.captured(1) != name)
                    names.insert(n.captured(1));
            }
        }
    }
    const QSet<QString> base = members.value(QStringLiteral("DocumentRepository"));
    for (auto it = members.begin(); it != members.end(); ++it)
        it.value() += base;
    return members;
}

// What a repository's coroutine reads of its own object after the suspension `after` (the text
// of its body from there): `this`, a data member, or a member function called on the object. A
// repository is a cheap object often made for one call (`auto t = ObrasRepository(data).op();`),
// destroyed before the task resumes.
QString objectUse(const QString &after, const QString &repository, const QSet<QString> &members)
{
    static const QRegularExpression self(QStringLiteral(R"(\bthis\b|(?<![\w.>])m_\w+)"));
    if (const auto m = self.match(after); m.hasMatch())
        return m.captured(0);
    for (const QString &member : members) {
        const QRegularExpression call(QStringLiteral(R"((?<![\w.>:])((%1|DocumentRepository)::)?%2\s*\()")
                                          .arg(repository, member));
        if (const auto m = call.match(after); m.hasMatch())
            return m.captured(0).chopped(1).trimmed();
    }
    return {};
}

// Every coroutine of the tree `src` (a function defined to return a QCoro::Task, or a lambda
// declared to) that uses a parameter taken by reference after its first suspension, as
// "file:line: function: parameter". What the reference names may be gone by then (a temporary
// of the caller, an object destroyed while the task waited); a coroutine copies what it needs
// before its first co_await. The suspension is the end of the first statement that awaits.
QStringList checkCoroutineReferences(const QString &src)
{
    QStringList problems;
    static const QRegularExpression task(QStringLiteral(R"(\bQCoro::Task\s*<)"));
    static const QRegularExpression name(QStringLiteral(R"(^\s*([\w:~]+)\s*\()"));
    static const QRegularExpression qualifiers(QStringLiteral(R"(^\s*((const|noexcept|override|final|mutable)\b\s*)*\{)"));
    static const QRegularExpression await(QStringLiteral(R"(\bco_await\b)"));
    const QHash<QString, QSet<QString>> repositories = repositoryMembers(src);
    for (const QString &file : filesUnder(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
        const QString text = withoutCommentsAndLiterals(readText(src + u'/' + file));
        for (auto it = task.globalMatch(text); it.hasNext();) {
            const auto t = it.next();
            const qsizetype afterType = closing(text, t.capturedEnd() - 1);
            if (afterType < 0)
                continue;
            QString function;
            qsizetype paramsOpen = -1;
            qsizetype rest = -1;
            const QString before = text.left(t.capturedStart());
            static const QRegularExpression arrow(QStringLiteral(R"(\)\s*(mutable\s*)?->\s*$)"));
            if (const auto a = arrow.match(before); a.hasMatch()) {
                // A lambda: its parameters are the parentheses before the arrow.
                int depth = 0;
                for (qsizetype i = a.capturedStart(); i >= 0; --i) {
                    if (text.at(i) == u')')
                        ++depth;
                    else if (text.at(i) == u'(' && --depth == 0) {
                        paramsOpen = i;
                        break;
                    }
                }
                function = QStringLiteral("lambda");
                rest = afterType;
            } else if (const auto n = name.match(text.mid(afterType, 300)); n.hasMatch()) {
                function = n.captured(1);
                paramsOpen = afterType + n.capturedEnd() - 1;
                rest = closing(text, paramsOpen);
            }
            if (paramsOpen < 0 || rest < 0)
                continue;
            const qsizetype paramsClose = closing(text, paramsOpen);
            const auto q = qualifiers.match(text.mid(rest, 200));
            if (!q.hasMatch())
                continue; // a declaration, or a type in another expression
            const qsizetype bodyOpen = rest + q.capturedEnd() - 1;
            const qsizetype bodyEnd = closing(text, bodyOpen);
            if (bodyEnd < 0)
                continue;
            const QString body = text.mid(bodyOpen, bodyEnd - bodyOpen);
            const auto first = await.match(body);
            if (!first.hasMatch())
                continue;
            const qsizetype suspended = body.indexOf(u';', first.capturedStart());
            const QString after = suspended < 0 ? QString() : body.mid(suspended);
            const int line = int(text.left(paramsOpen).count(u'\n')) + 1;
            const QString owner = function.section(QStringLiteral("::"), -2, -2);
            if (repositories.contains(owner)) {
                const QString use = objectUse(after, owner, repositories.value(owner));
                if (!use.isEmpty())
                    problems << file + u':' + QString::number(line) + QStringLiteral(": ") + function
                                    + QStringLiteral(": the repository's own '") + use
                                    + QStringLiteral("' used after a suspension");
            }
            for (const QString &p : parameters(text.mid(paramsOpen + 1, paramsClose - paramsOpen - 2))) {
                const QString reference = referenceParameter(p);
                // A transaction's body gets the transaction from the runner, which owns it and
                // awaits the body before it ends.
                if (reference.isEmpty() || p.contains(QLatin1String("docdb::Transaction &")))
                    continue;
                const QRegularExpression used(QStringLiteral("\\b") + reference + QStringLiteral("\\b"));
                if (used.match(after).hasMatch())
                    problems << file + u':' + QString::number(line) + QStringLiteral(": ") + function
                                    + QStringLiteral(": reference parameter '") + p.trimmed()
                                    + QStringLiteral("' used after a suspension");
            }
        }
    }
    return problems;
}

QString architectureDoc()
{
    return readText(kSourceDir + QStringLiteral("/docs/ARCHITECTURE.md"));
}

// A small source tree in a temporary folder: {path, text} pairs.
struct Planted
{
    explicit Planted(const QList<QPair<QString, QString>> &files)
    {
        for (const auto &[path, text] : files) {
            const QString full = dir.filePath(path);
            QDir().mkpath(QFileInfo(full).path());
            QFile f(full);
            if (f.open(QIODevice::WriteOnly))
                f.write(text.toUtf8());
        }
    }
    QString root() const { return dir.path(); }
    QTemporaryDir dir;
};

QString join(const QStringList &problems)
{
    return problems.join(u'\n');
}

// Each problem on its own line of the log (a test message is cut short), then the verdict.
bool reportNone(const QStringList &problems)
{
    for (const QString &p : problems)
        qWarning().noquote() << p;
    return problems.isEmpty();
}

} // namespace

class TestArchitecture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layerTableIsReadFromTheDoc()
    {
        const QMap<QString, int> layers = readLayerTable(architectureDoc());
        QVERIFY2(!layers.isEmpty(), "docs/ARCHITECTURE.md has no layer table under \"## Layers\"");
        // The ground is below everything, the start-up above everything.
        QCOMPARE(layers.value(QStringLiteral("core")), 0);
        for (const QString &folder : layers.keys())
            QVERIFY2(layers.value(folder) <= layers.value(QStringLiteral("app_router")), qPrintable(folder));
    }

    void includesGoDownTheLayers()
    {
        const QMap<QString, int> layers = readLayerTable(architectureDoc());
        const QMultiMap<QString, QString> apart = readApartTable(architectureDoc());
        QVERIFY2(apart.contains(QStringLiteral("server"), QStringLiteral("shell")),
                 "docs/ARCHITECTURE.md does not keep the server apart from the shell");
        const QStringList problems = checkIncludes(kSourceDir + QStringLiteral("/src"), layers, apart);
        QVERIFY2(reportNone(problems), "includes break the layers (listed above)");
    }

    void includesFormNoCycle()
    {
        const QStringList problems = checkIncludeCycles(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "include cycles (listed above)");
    }

    // The team server links the functions and what they need, never the shell: its program
    // holds no symbol of the shell's root objects.
    void serverCarriesNoShell()
    {
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-C"), QStringLiteral(VINDRAL_SERVER)});
        QVERIFY2(nm.waitForFinished(120000), "nm did not run (binutils)");
        QCOMPARE(nm.exitCode(), 0);
        const QString symbols = QString::fromUtf8(nm.readAllStandardOutput());
        // A program without symbols would pass for one without the shell.
        QVERIFY2(symbols.contains(QLatin1String("vindral::Backend::")), "vindral-server lists no symbols");
        QVERIFY2(reportNone(shellSymbols(symbols)), "vindral-server carries symbols of the shell (listed above)");
    }

    void everySubsystemIsRegistered()
    {
        const QStringList problems = checkSubsystems(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "subsystems not registered (listed above)");
    }

    void screensReachDataThroughRepositories()
    {
        const QStringList problems = checkDataAccess(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "screens or widgets reach stored data or services directly (listed above)");
    }

    // Outside backend/ and domain/, stored data is reached through the repositories only.
    void onlyRepositoriesQueryTheDatabase()
    {
        const QStringList problems = checkRawQueries(kSourceDir + QStringLiteral("/src"), stillQuerying());
        QVERIFY2(reportNone(problems), "sources query the database past the repositories (listed above)");
    }

    void coroutinesCopyWhatTheyUseAfterASuspension()
    {
        const QStringList problems = checkCoroutineReferences(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "coroutines use reference parameters after a suspension (listed above)");
    }

    void qmlTakesItsTokensFromTheTheme()
    {
        const QStringList problems = checkQmlTokens(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "QML writes its own colours, font sizes or radii (listed above)");
    }

    void qmlSaysHowItsComputedTextsAreRead()
    {
        const QStringList problems = checkQmlTextFormats(kSourceDir + QStringLiteral("/src"));
        QVERIFY2(reportNone(problems), "computed texts that Qt Quick would read as markup (listed above)");
    }

    // ---- the rules on planted trees ----

    void plantedIncludes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: none expected

        QTest::newRow("down a layer") << "services/Svc.cpp" << "#include \"core/Clock.h\"\n" << "";
        QTest::newRow("same layer, other folder") << "services/Svc.cpp" << "#include \"models/Model.h\"\n" << "";
        QTest::newRow("moc and generated files") << "services/Svc.cpp" << "#include \"moc_Svc.cpp\"\n" << "";
        QTest::newRow("own subsystem") << "screens/login/A.cpp" << "#include \"screens/login/B.h\"\n" << "";
        QTest::newRow("scaffolding from a subsystem") << "screens/login/A.cpp" << "#include \"screens/Base.h\"\n" << "";
        QTest::newRow("root file above all") << "main.cpp" << "#include \"app_router/App.h\"\n" << "";
        QTest::newRow("ground includes a service") << "core/Clock.h" << "#pragma once\n#include \"services/Svc.h\"\n"
                                                   << "core/Clock.h:2: upward include \"services/Svc.h\"";
        QTest::newRow("backend includes a screen") << "backend/Db.cpp" << "#include \"screens/login/A.h\"\n"
                                                   << "upward include";
        QTest::newRow("widget includes a screen") << "widgets/W.cpp" << "#include \"screens/login/A.h\"\n"
                                                  << "upward include";
        QTest::newRow("indented include") << "device/D.cpp" << "#if 1\n  #  include \"services/Svc.h\"\n#endif\n"
                                          << "device/D.cpp:2: upward include";
        QTest::newRow("other subsystem") << "screens/login/A.cpp" << "#include \"screens/perfil_gestor/P.h\"\n"
                                         << "include of another subsystem";
        QTest::newRow("scaffolding includes a subsystem") << "screens/Base.cpp" << "#include \"screens/login/A.h\"\n"
                                                          << "include of another subsystem";
        QTest::newRow("relative include") << "services/Svc.cpp" << "#include \"../core/Clock.h\"\n"
                                          << "relative include";
        QTest::newRow("unknown folder included") << "services/Svc.cpp" << "#include \"extras/X.h\"\n"
                                                 << "include of an unknown folder";
        QTest::newRow("folder without a layer") << "extras/X.cpp" << "\n" << "has no row in the layer table";
        QTest::newRow("functions below the shell") << "shell/Ctx.cpp" << "#include \"functions/F.h\"\n" << "";
        QTest::newRow("server includes functions") << "server/Main.cpp" << "#include \"functions/F.h\"\n" << "";
        QTest::newRow("function includes the shell") << "functions/F.cpp" << "#include \"shell/Ctx.h\"\n"
                                                     << "upward include";
        QTest::newRow("server includes the shell") << "server/Main.cpp" << "#include \"shell/Ctx.h\"\n"
                                                   << "server/Main.cpp:1: include of \"shell/Ctx.h\": server never includes shell";
    }

    void plantedIncludes()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const QString doc = QStringLiteral("# Doc\n\n## Layers\n\n| layer | folders | library |\n|---|---|---|\n"
                                           "| 0 | `core` | a |\n| 1 | `device` | b |\n| 2 | `backend` | c |\n"
                                           "| 3 | `models` `services` | d |\n| 4 | `functions` | f |\n"
                                           "| 5 | `shell` | g |\n| 6 | `server` | h |\n| 7 | `widgets` | e |\n"
                                           "| 8 | `screens` | e |\n| 9 | `app_router` | e |\n\n"
                                           "| folder | never includes |\n|---|---|\n| `server` | `shell` |\n"
                                           "\n## Next\n\n| 10 | `extras` | x |\n| `functions` | `services` |\n");
        Planted tree({{file, text}});
        const QStringList problems = checkIncludes(tree.root(), readLayerTable(doc), readApartTable(doc));
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedCycles_data()
    {
        QTest::addColumn<QString>("a"); // the includes of services/A.h
        QTest::addColumn<QString>("b"); // of services/B.h
        QTest::addColumn<QString>("c"); // of services/C.cpp
        QTest::addColumn<QString>("problem");
        QTest::newRow("chain") << "#include \"services/B.h\"\n" << "" << "#include \"services/A.h\"\n" << "";
        QTest::newRow("diamond") << "#include \"services/B.h\"\n" << ""
                                 << "#include \"services/A.h\"\n#include \"services/B.h\"\n" << "";
        QTest::newRow("two headers") << "#include \"services/B.h\"\n" << "#include \"services/A.h\"\n" << ""
                                     << "services/A.h -> services/B.h -> services/A.h: include cycle";
        QTest::newRow("through a source") << "#include \"services/C.cpp\"\n" << "" << "#include \"services/A.h\"\n"
                                          << "services/A.h -> services/C.cpp -> services/A.h";
        QTest::newRow("itself") << "#include \"services/A.h\"\n" << "" << "" << "services/A.h -> services/A.h";
    }

    void plantedCycles()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, problem);
        Planted tree({{QStringLiteral("services/A.h"), a}, {QStringLiteral("services/B.h"), b},
                      {QStringLiteral("services/C.cpp"), c}});
        const QStringList problems = checkIncludeCycles(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedShellSymbols_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("shell");
        QTest::newRow("function") << "0000000000412340 T vindral::ObraFunctions::registerOn(vindral::Backend&)" << false;
        QTest::newRow("context") << "00000000004a1b20 T vindral::AppContext::current()" << true;
        QTest::newRow("message bar, undefined") << "                 U vindral::MessageBarService::showError(QString const&)"
                                                << true;
        QTest::newRow("in a parameter") << "0000000000412340 t f(vindral::AppServices const&)" << true;
        QTest::newRow("a longer name") << "0000000000412340 T vindral::AppContextual::x()" << false;
    }

    void plantedShellSymbols()
    {
        QFETCH(QString, line);
        QFETCH(bool, shell);
        const QString output = QStringLiteral("0000000000401000 T main\n") + line + u'\n';
        QCOMPARE(shellSymbols(output).size(), shell ? 1 : 0);
    }

    void plantedDataAccess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("through a repository") << "auto p = NotasRepository(services()->data).page(id, l);" << "";
        QTest::newRow("backend handle") << "x();\nbackend()->db().doc(p);" << "A.cpp:2: reaches stored data";
        QTest::newRow("string path to the seam") << "services()->readDocument(Obra::caminho(id), s);" << "reaches stored data";
        QTest::newRow("admin client") << "b->adminDb().collection(c);" << "reaches stored data";
        QTest::newRow("accounts past the seam") << "app()->authService()->logout();" << "reaches a service without AppServices";
        QTest::newRow("service locator") << "x();\nPendingReportSync::instance(*app()).agendar(e);"
                                         << "A.cpp:2: reaches a service without AppServices";
        QTest::newRow("accounts through the seam") << "auto s = step(services()->logout());" << "";
    }

    void plantedDataAccess()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        Planted tree({{QStringLiteral("screens/x/A.cpp"), text}, {QStringLiteral("services/S.cpp"), "backend()->db();"}});
        const QStringList problems = checkDataAccess(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedRawQueries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: none expected
        QTest::newRow("service through a repository")
            << "services/S.cpp" << "auto l = LancamentosRepository(m_data).despesasEntre(id, de, ate);" << "";
        QTest::newRow("service with a raw query")
            << "services/S.cpp" << "x();\nauto q = m_data->database().collection(c).where(k, docdb::Op::Equal, v).get();"
            << "services/S.cpp:2: queries the database without a repository";
        QTest::newRow("function with the backend's rights")
            << "functions/F.cpp" << "auto d = backend->adminDb().doc(p).get();" << "functions/F.cpp:1: queries the database";
        QTest::newRow("document as the user")
            << "pdf/P.cpp" << "auto d = host.backend->db().doc(p).get();" << "pdf/P.cpp:1: queries the database";
        QTest::newRow("database types only")
            << "pdf/P.h" << "#pragma once\nvoid f(const docdb::DocumentSnapshot &s);" << "pdf/P.h:2: queries the database";
        QTest::newRow("database header")
            << "shell/S.cpp" << "#include \"backend/docdb/Database.h\"\n" << "shell/S.cpp:1: queries the database";
        QTest::newRow("a value written, the fields of a document, a queue watched")
            << "shell/S.cpp"
            << "#include \"backend/docdb/FieldValue.h\"\n#include \"backend/docdb/Fields.h\"\n#include \"backend/docdb/SyncEngine.h\"\n"
            << "";
        QTest::newRow("in a comment or a text")
            << "services/S.cpp" << "// not backend->db().collection(c)\nauto s = QStringLiteral(\"db()\");" << "";
        QTest::newRow("another object's collection")
            << "models/M.cpp" << "auto c = lista.value(0).collection;" << "";
        QTest::newRow("in the backend and the domain")
            << "domain/x/XRepository.cpp" << "auto q = context().database().collection(c);" << "";
    }

    void plantedRawQueries()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        Planted tree({{file, text}, {QStringLiteral("backend/docdb/Database.cpp"), QStringLiteral("db().collection(c);")}});
        const QStringList problems = checkRawQueries(tree.root(), {});
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
        // A file allowed to query that no longer does must leave the list.
        const QStringList stale = checkRawQueries(tree.root(), {file});
        if (problem.isEmpty())
            QVERIFY(file.startsWith(QLatin1String("domain/")) || (stale.size() == 1 && stale.first().contains(QLatin1String("no longer queries"))));
        else
            QVERIFY2(stale.isEmpty(), qPrintable(join(stale)));
    }

    void plantedCoroutineReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // empty: none expected
        QTest::newRow("copies taken by value")
            << "QCoro::Task<> f(QString a, std::shared_ptr<const X> x)\n{\n    co_await g();\n    use(a, x);\n}\n" << "";
        QTest::newRow("reference used before the first wait only")
            << "QCoro::Task<> f(const QString &a)\n{\n    const QString c = a;\n    co_await g(a);\n    use(c);\n}\n" << "";
        QTest::newRow("reference used after a wait")
            << "QCoro::Task<int> S::f(int n, Backend &backend) const\n{\n    co_await g();\n    co_return backend.x(n);\n}\n"
            << "S.cpp:1: S::f: reference parameter 'Backend &backend' used after a suspension";
        QTest::newRow("lambda")
            << "auto l = [](const QVariantMap &m) -> QCoro::Task<> {\n    co_await g();\n    use(m);\n};\n"
            << "S.cpp:1: lambda: reference parameter";
        QTest::newRow("a function of references, a pointer")
            << "QCoro::Task<> f(std::function<void(const X &)> cb, Clock *c)\n{\n    co_await g();\n    cb(*c);\n}\n" << "";
        QTest::newRow("no wait at all")
            << "QCoro::Task<> f(const X &x)\n{\n    use(x);\n    co_return;\n}\n" << "";
        QTest::newRow("declaration, and a name in a comment")
            << "QCoro::Task<> f(const X &x);\nQCoro::Task<> g(const X &x)\n{\n    co_await h();\n    // x is gone\n}\n" << "";
    }

    void plantedCoroutineReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        Planted tree({{QStringLiteral("S.cpp"), text}});
        const QStringList problems = checkCoroutineReferences(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    // A repository's coroutine reads nothing of its own object after a wait: the object may be a
    // temporary gone by then. Its static members and a copy made before the wait are fine.
    void plantedRepositoryCoroutines_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("problem"); // empty: none expected
        QTest::newRow("a copy made before the wait")
            << "    const R copia(sharedContext());\n    auto t = copia.readAll(q);\n    co_await t;\n    copia.updateIn(w, caminho(id));\n"
            << "";
        QTest::newRow("an inherited member after the wait")
            << "    auto t = readAll(q);\n    co_await t;\n    WriteSet w(context());\n" << "R::f: the repository's own 'context'";
        QTest::newRow("its own member after the wait")
            << "    co_await g();\n    co_return ler(id);\n" << "R::f: the repository's own 'ler'";
        QTest::newRow("qualified base member after the wait")
            << "    co_await g();\n    DocumentRepository::update(p, m);\n" << "the repository's own 'DocumentRepository::update'";
        QTest::newRow("this in a lambda after the wait")
            << "    co_await g();\n    co_return decode(p, [this](auto d) { return d; });\n" << "the repository's own 'this'";
        QTest::newRow("a data member after the wait")
            << "    co_await g();\n    use(m_colecao);\n" << "the repository's own 'm_colecao'";
        QTest::newRow("static members and other objects after the wait")
            << "    co_await g();\n    use(caminho(id), after.m_after, outro.ler(id), Outro::ler(id));\n" << "";
    }

    void plantedRepositoryCoroutines()
    {
        QFETCH(QString, body);
        QFETCH(QString, problem);
        const QString header = QStringLiteral(
            "class DocumentRepository\n{\npublic:\n    const DataContext &context() const { return *m_context; }\n"
            "protected:\n    QCoro::Task<QList<StoredDocument>> readAll(Query q) const;\n"
            "    QCoro::Task<> update(QString p, QVariantMap m) const;\n"
            "    template<typename R, typename D>\n    static RecordPage<R> decode(const RecordPage<StoredDocument> &p, D d) { return {}; }\n"
            "};\n");
        const QString repository = QStringLiteral(
            "class R : public DocumentRepository\n{\npublic:\n    using DocumentRepository::DocumentRepository;\n"
            "    static QString caminho(const QString &id);\n    QCoro::Task<int> f(QString id) const;\n"
            "    int ler(const QString &id) const;\nprivate:\n    QString m_colecao;\n};\n");
        Planted tree({{QStringLiteral("domain/DocumentRepository.h"), header},
                      {QStringLiteral("domain/R.h"), repository},
                      {QStringLiteral("domain/R.cpp"), QStringLiteral("QCoro::Task<int> R::f(QString id) const\n{\n") + body
                                                           + QStringLiteral("}\n")},
                      // The same body in a class that is no repository is not looked at.
                      {QStringLiteral("domain/S.h"), QStringLiteral("class S\n{\n    QCoro::Task<int> f(QString id) const;\n"
                                                                    "    int ler(const QString &id) const;\n};\n")},
                      {QStringLiteral("domain/S.cpp"), QStringLiteral("QCoro::Task<int> S::f(QString id) const\n{\n") + body
                                                           + QStringLiteral("}\n")}});
        const QStringList problems = checkCoroutineReferences(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().startsWith(QLatin1String("domain/R.cpp:1: ")), qPrintable(problems.first()));
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedSubsystems_data()
    {
        QTest::addColumn<QString>("list"); // app_router/Subsystems.cpp
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<QString>("problem");
        QTest::newRow("registered") << "registerPerfilGestorRoutes(routes);" << true << "";
        QTest::newRow("not in the list") << "" << true << "registerPerfilGestorRoutes is not called";
        QTest::newRow("no registration file") << "registerPerfilGestorRoutes(routes);" << false
                                              << "does not declare registerPerfilGestorRoutes";
        QTest::newRow("listed without a folder") << "registerPerfilGestorRoutes(routes);\nregisterObrasRoutes(routes);"
                                                 << true << "registerObrasRoutes has no folder";
    }

    void plantedSubsystems()
    {
        QFETCH(QString, list);
        QFETCH(bool, withHeader);
        QFETCH(QString, problem);
        QList<QPair<QString, QString>> files{{QStringLiteral("app_router/Subsystems.cpp"), list},
                                             {QStringLiteral("screens/perfil_gestor/Tela.qml"), QString()}};
        if (withHeader)
            files.append({QStringLiteral("screens/perfil_gestor/PerfilGestorRoutes.h"),
                          QStringLiteral("void registerPerfilGestorRoutes(RouteTable &routes);\n")});
        Planted tree(files);
        const QStringList problems = checkSubsystems(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedQml_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("problem");
        QTest::newRow("tokens") << "Rectangle {\n  color: App.theme.colors.surface\n  radius: AppTheme.radius12\n"
                                   "  Text { font.pixelSize: AppTheme.fontSize14 }\n}\n"
                                << "";
        QTest::newRow("alpha variant") << "Rectangle { color: AppTheme.alpha(App.theme.colors.primary, 0.2) }\n" << "";
        QTest::newRow("transparent, square and circle")
            << "Rectangle {\n  color: \"transparent\"\n  radius: 0\n}\nRectangle { radius: width / 2 }\n" << "";
        QTest::newRow("blur radius") << "DropShadow {\n  radius: 8\n  samples: 17\n}\n" << "";
        QTest::newRow("comment") << "Item {} // was \"#FFFFFF\" and radius: 8\n" << "";
        QTest::newRow("hex colour") << "Rectangle { color: \"#1E1E1E\" }\n" << "colour literal \"#1E1E1E\"";
        QTest::newRow("named colour") << "Text { color: \"white\" }\n" << "colour literal \"white\"";
        QTest::newRow("rebuilt alpha") << "Rectangle { color: Qt.rgba(c.r, c.g, c.b, 0.4) }\n" << "colour built in QML";
        QTest::newRow("font size") << "Text { font.pixelSize: 12 }\n" << "font size written as a number";
        QTest::newRow("font size group") << "Text {\n  font {\n    pointSize: 9\n  }\n}\n" << "font size";
        QTest::newRow("font size property") << "Item { property real fontSize: 10 }\n" << "font size";
        QTest::newRow("corner radius") << "Rectangle { radius: 8 }\n" << "corner radius written as a number";
        QTest::newRow("glow corner") << "RectangularGlow { cornerRadius: 6 + glowRadius }\n" << "corner radius";
        QTest::newRow("radius property") << "Item { property real radius: 24 }\n" << "corner radius";
        QTest::newRow("rectangle after a shadow") << "Item {\n  DropShadow { radius: 8 }\n  Rectangle { radius: 8 }\n}\n"
                                                  << "page.qml:3: corner radius";
    }

    void plantedTextFormats_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("problem");
        QTest::newRow("catalogue and literals") << "Item {\n  Label { text: L10n.t.title.toUpperCase() + \": \" }\n  Text { text: \"a{b\" }\n}\n" << "";
        QTest::newRow("declared format") << "Label {\n  text: modelo.nome\n  textFormat: Text.PlainText\n}\n" << "";
        QTest::newRow("one line with its format") << "Label { text: modelo.nome; textFormat: Text.PlainText }\n" << "";
        QTest::newRow("computed on a delegate") << "ListView {\n  delegate: Label {\n    required property string nome\n    text: nome\n  }\n}\n"
                                                << "page.qml:4: Label shows a computed text without a textFormat";
        QTest::newRow("catalogue with an argument") << "Text { text: L10n.t.greeting(pessoa.nome) }\n" << "Text shows a computed text";
        QTest::newRow("expression over two lines") << "Label {\n  text: L10n.t.a\n        + pessoa.nome\n}\n" << "Label shows a computed text";
        QTest::newRow("a block") << "Label {\n  text: {\n    return pessoa.nome\n  }\n}\n" << "Label shows a computed text";
        QTest::newRow("the format of a nested label") << "Label {\n  text: pessoa.nome\n  Label { textFormat: Text.PlainText }\n}\n"
                                                       << "page.qml:2: Label shows";
        QTest::newRow("comment and handler") << "Label {\n  // text: pessoa.nome\n  onTextChanged: { text = x }\n}\n" << "";
        QTest::newRow("tooltip of the style") << "Item {\n  ToolTip { text: obra.escopo }\n}\n" << "ToolTip shows a computed text";
        QTest::newRow("tooltip with its own label")
            << "ToolTip {\n  id: t\n  text: obra.escopo\n  contentItem: Label { text: t.text; textFormat: Text.PlainText }\n}\n" << "";
    }

    void plantedTextFormats()
    {
        QFETCH(QString, qml);
        QFETCH(QString, problem);
        Planted tree({{QStringLiteral("page.qml"), qml}});
        const QStringList problems = checkQmlTextFormats(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void plantedQml()
    {
        QFETCH(QString, qml);
        QFETCH(QString, problem);
        Planted tree({{QStringLiteral("page.qml"), qml}});
        const QStringList problems = checkQmlTokens(tree.root());
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(join(problems)));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }
};

QTEST_GUILESS_MAIN(TestArchitecture)
#include "tst_architecture.moc"
