// tabledef-dump [CONNECTION]: loads the whole table-definition library of a process-planning database and
// prints its tree, one node a line, two spaces deeper per level. CONNECTION is an Ordrane connection string
// ("Engine=...;Database=...") or a SQLite file; without it ORDRANE_CONNECTION is read (a password given there
// stays out of the process list).
#include "ordrane/OvCappTableDef.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Walks the loaded tree depth first and prints each node before its children, through one shared
// line format. Depths are fixed down to the grids: template 0, group 1, table 2, block or cell
// group 3, grid or cell 4. Below that, the depth grows with the nesting of grids. The stream is
// held by reference and must outlive the printer.
class TreePrinter {
public:
    explicit TreePrinter(QTextStream& out) : m_out(out) {}

    void print(COvDefTemplate& t)
    {
        line(0, QStringLiteral("template"), t);
        for (int g = 0; g < t.GetTableGroupCount(); ++g) {
            COvDefTableGroup* group = t.GetTableGroupAt(g);
            line(1, QStringLiteral("group"), *group, QStringLiteral("kind %1").arg(group->get_nTableGPType()));
            for (int i = 0; i < group->GetTableCount(); ++i)
                print(*group->GetTableAt(i));
        }
    }

private:
    void print(COvDefTable& table)
    {
        line(2, QStringLiteral("table"), table,
             QStringLiteral("%1, next %2").arg(QLatin1String(table.IsFirstPage() ? "first page" : "continuation"), table.GetNextPageName(0)));
        for (int b = 0; b < table.GetBlockCount(); ++b) {
            COvDefBlock* block = table.GetBlock(b);
            QString facts = QStringLiteral("rows %1").arg(block->GetRowCount());
            // The process grid's name is added only for roll blocks; other blocks show just their
            // row count.
            if (block->IsRoll())
                facts += QStringLiteral(", roll, process grid ") + block->get_GxGridName();
            line(3, QStringLiteral("block"), *block, facts);
            for (int g = 0; g < block->GetGridCount(); ++g)
                print(*block->GetGrid(g), 4);
        }
        for (int c = 0; c < table.GetCellGroupCount(); ++c) {
            const COvDefCellGroup* group = table.GetCellGroup(c);
            line(3, QStringLiteral("cell group"), *group,
                 QStringLiteral("%1, table %2").arg(QLatin1String(group->isPubCellGroup() ? "public" : "private"), group->get_strBuffName()));
            for (int i = 0; i < group->GetCellCount(); ++i)
                line(4, QStringLiteral("cell"), *group->GetCell(i));
        }
    }

    // Calls itself for child grids, so any nesting is followed. Columns come first, at the same
    // depth as the child grids: a grid at depth 4 has both at 5, and a child's own columns are at
    // 6.
    void print(COvDefGrid& grid, int depth)
    {
        // Indexed by the grid's type number, so the order matters: type 1 prints as "process".
        static const char* const kTypes[] = {"ordinary", "process", "graph"};
        line(depth, QStringLiteral("grid"), grid,
             QStringLiteral("%1, key %2, table %3").arg(QLatin1String(kTypes[grid.get_GridType()]), grid.get_KeyColName(), grid.get_strBuffName()));
        for (int c = 0; c < grid.GetColCount(); ++c)
            line(depth + 1, QStringLiteral("column"), *grid.GetCol(c));
        for (int g = 0; g < grid.GetChildrenGridCount(); ++g)
            print(*grid.GetChildrenGridNode(g), depth + 1);
    }

    // Writes one node as kind, name and id in brackets, with the facts after them if there are
    // any. A table at depth 2 is indented by four spaces.
    void line(int depth, const QString& kind, const COvDefBase& node, const QString& facts = {})
    {
        m_out << QString(depth * 2, u' ') << kind << ' ' << node.GetName() << " [" << node.GetID() << ']';
        if (!facts.isEmpty())
            m_out << ' ' << facts;
        m_out << '\n';
    }

    QTextStream& m_out;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // An argument wins over the environment variable, which is read only as the default for a
    // missing one.
    QString connection = app.arguments().value(1, qEnvironmentVariable("ORDRANE_CONNECTION"));
    if (connection.isEmpty() || app.arguments().size() > 2) {
        err << "usage: tabledef-dump [CONNECTION | SQLITE-FILE]  (or ORDRANE_CONNECTION)\n";
        return 2;
    }
    // Text without '=' is taken as a SQLite file: plan.db becomes
    // "Engine=sqlite;Database=plan.db".
    if (!connection.contains(u'='))
        connection = QStringLiteral("Engine=sqlite;Database=") + connection;
    COvCappTableDef library;
    // Both calls return 0 on success, and loading is tried only once the connection stands.
    if (library.ConnectDB(connection) != 0 || library.LoadAllDBData() != 0) {
        // The library's own message comes first; if it is empty, the connection's error is printed
        // instead.
        const QString why = library.GetLastError();
        err << "tabledef-dump: " << (why.isEmpty() ? library.GetConnection()->GetLastError() : why) << '\n';
        return 1;
    }
    // Declared before the printer that refers to it, so it is destroyed later; its destructor
    // flushes what is still buffered.
    QTextStream out(stdout);
    TreePrinter printer(out);
    for (int t = 0; t < library.GetTemplateCount(); ++t)
        printer.print(*library.GetTemplateAt(t));
    return 0;
}
