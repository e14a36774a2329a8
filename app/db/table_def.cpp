#include "app/db/table_def.h"

#include "app/db/table_declaration.h"

namespace vlx {

namespace {

QString quotedName(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString sqlType(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return QStringLiteral("TEXT");
        case ColumnKind::Real:
            return QStringLiteral("REAL");
        case ColumnKind::Integer:
        case ColumnKind::Boolean:
        case ColumnKind::DateTime:
            break;
    }
    return QStringLiteral("INTEGER");
}

QString quotedList(const QStringList& names) {
    QStringList parts;
    for (const QString& name : names) parts << quotedName(name);
    return parts.join(QStringLiteral(", "));
}

// The value of a present cell as the companion text form shows it.
QString cellText(const ColumnDef& column, const ColumnCell& cell) {
    if (cell.state == ColumnCell::State::Null) return QStringLiteral("null");
    if (const auto* integer = std::get_if<qint64>(&cell.value)) {
        if (column.kind == ColumnKind::Boolean) return *integer != 0 ? QStringLiteral("true") : QStringLiteral("false");
        if (column.kind == ColumnKind::DateTime) return dateTimeFromStored(*integer).toString(Qt::ISODate);
        return QString::number(*integer);
    }
    if (const auto* real = std::get_if<double>(&cell.value)) return QString::number(*real);
    if (const auto* text = std::get_if<QString>(&cell.value)) return *text;
    return QStringLiteral("null");
}

}  // namespace

QString SqlDefault::sql() const {
    switch (kind) {
        case Kind::Text: {
            QString value = QString::fromUtf8(text);
            value.replace(QLatin1Char('\''), QStringLiteral("''"));
            return QLatin1Char('\'') + value + QLatin1Char('\'');
        }
        case Kind::Integer:
        case Kind::Boolean:
            return QString::number(integer);
        case Kind::Real: {
            // A real literal keeps its decimal point, also for a whole value (0.0).
            const QString text = QString::number(real);
            return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')) ? text
                                                                                      : text + QStringLiteral(".0");
        }
        case Kind::CurrentTime:
            return QStringLiteral("(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
        case Kind::None:
        case Kind::AutoId:
            break;
    }
    return {};
}

bool ColumnDef::requiredOnInsert() const {
    return !nullable && !sqlDefault.exists() && !sqlDefault.isAutoId() && !extra.notRequiredOnInsert;
}

QString ColumnDef::definitionSql() const {
    const QString name = QString::fromUtf8(sqlName);
    QString sql = quotedName(name) + QLatin1Char(' ') + sqlType(kind);
    if (extra.constraintText) return sql + QLatin1Char(' ') + QString::fromUtf8(extra.constraintText);
    sql += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (sqlDefault.exists()) sql += QStringLiteral(" DEFAULT ") + sqlDefault.sql();
    if (sqlDefault.isAutoId()) sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (kind == ColumnKind::Boolean) sql += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(quotedName(name));
    return sql;
}

TableDef::TableDef(const char* sqlName, const char* companionName, std::vector<ColumnDef> columns,
                   InsertMode insertMode, std::vector<QStringList> uniqueKeys, std::vector<IndexDef> indexes,
                   QStringList primaryKey)
    : sqlName_(QString::fromUtf8(sqlName)),
      companionName_(QString::fromUtf8(companionName)),
      columns_(std::move(columns)),
      insertMode_(insertMode),
      uniqueKeys_(std::move(uniqueKeys)),
      indexes_(std::move(indexes)),
      primaryKey_(std::move(primaryKey)) {
    QStringList definitions;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].sqlDefault.isAutoId()) autoIdColumn_ = static_cast<int>(i);
        const ColumnDef& column = columns_[i];
        checkedOnInsert_.push_back(!column.nullable || column.extra.minLength > 0 || column.extra.maxLength > 0 ||
                                   column.requiredOnInsert());
        definitions << columns_[i].definitionSql();
    }
    createTableSql_ = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quotedName(sqlName_) + QStringLiteral(" (") +
                      definitions.join(QStringLiteral(", "));
    if (!primaryKey_.isEmpty() && autoIdColumn_ < 0) {
        createTableSql_ += QStringLiteral(", PRIMARY KEY (") + quotedList(primaryKey_) + QLatin1Char(')');
    }
    for (const QStringList& key : uniqueKeys_) {
        createTableSql_ += QStringLiteral(", UNIQUE (") + quotedList(key) + QLatin1Char(')');
    }
    createTableSql_ += QStringLiteral(");");
}

int TableDef::columnIndex(QStringView sqlName) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (QLatin1String(columns_[i].sqlName) == sqlName) return static_cast<int>(i);
    }
    return -1;
}

QString TableDef::createIndexSql(const QString& table, const IndexDef& index) {
    QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), QString::fromUtf8(index.name), table,
                           QString::fromUtf8(index.columns));
    if (index.where) sql += QStringLiteral(" WHERE ") + QString::fromUtf8(index.where);
    return sql;
}

std::optional<QString> cellProblem(const ColumnDef& column, ColumnCell::State state,
                                   std::optional<qsizetype> textLength, bool asInsert) {
    if (state == ColumnCell::State::Null && !column.nullable) {
        return QStringLiteral(
            "This column is not nullable and doesn't have a default value. "
            "Null fields thus can't be inserted.");
    }
    if (state == ColumnCell::State::Value) {
        if (textLength && column.extra.minLength > 0 && *textLength < column.extra.minLength) {
            return QStringLiteral("Must at least be %1 characters long.").arg(column.extra.minLength);
        }
        if (textLength && column.extra.maxLength > 0 && *textLength > column.extra.maxLength) {
            return QStringLiteral("Must at most be %1 characters long.").arg(column.extra.maxLength);
        }
        return std::nullopt;
    }
    if (asInsert && state == ColumnCell::State::Absent && column.requiredOnInsert()) {
        return QStringLiteral("This value was required, but isn't present");
    }
    return std::nullopt;
}

std::vector<WriteProblem> checkWrite(const TableDef& table, const ColumnCells& cells, bool asInsert) {
    std::vector<WriteProblem> problems;
    const auto& columns = table.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnCell& cell = i < cells.size() ? cells[i] : ColumnCell{};
        const auto* text = std::get_if<QString>(&cell.value);
        const auto textLength = text ? std::optional<qsizetype>(text->size()) : std::nullopt;
        if (auto problem = cellProblem(columns[i], cell.state, textLength, asInsert)) {
            problems.push_back({QString::fromUtf8(columns[i].fieldName), std::move(*problem)});
        }
    }
    return problems;
}

QString companionText(const TableDef& table, const ColumnCells& cells) {
    QStringList parts;
    const auto& columns = table.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnCell& cell = i < cells.size() ? cells[i] : ColumnCell{};
        const QString value = cell.isPresent()
                                  ? QStringLiteral("Value(") + cellText(columns[i], cell) + QLatin1Char(')')
                                  : QStringLiteral("Value.absent()");
        parts << QString::fromUtf8(columns[i].fieldName) + QStringLiteral(": ") + value;
    }
    return table.companionName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString refusalMessage(const TableDef& table, const ColumnCells& cells, const std::vector<WriteProblem>& problems) {
    QString text = QStringLiteral("Sorry, ") + companionText(table, cells) +
                   QStringLiteral(" cannot be used for that because: \n");
    for (const WriteProblem& problem : problems) {
        text += QStringLiteral("• ") + problem.field + QStringLiteral(": ") + problem.message + QLatin1Char('\n');
    }
    return text;
}

DbError unmappableRow(const TableDef& table, std::size_t index, QStringView prefix) {
    const QString column = QString::fromUtf8(table.columns().at(index).sqlName);
    const QString qualified = prefix.isEmpty() ? column : prefix.toString() + QLatin1Char('.') + column;
    return DbError::of(
        DbError::Kind::UnmappableRow,
        QStringLiteral("A row of %1 has no value for the required column %2.").arg(table.sqlName(), qualified));
}

}  // namespace vlx
