#pragma once
// Expressions of report templates: what stands between [ ] in a text, in
// conditions, visibility settings, variable values and script assignments.
//
//   'text' (a quote inside doubled: 'Ali''nin')   12   12.5   True   False
//   dataset."FIELD"   <dataset."FIELD">   variable   <variable>
//   Page#  TotalPages#  Line#  Date  Time
//   + - * / div mod   = <> < > <= >=   and or not   ( )
//   SUM(expr [, Band [, flags]])  COUNT([Band])  MIN  MAX  AVG
//   IIF(c, a, b)  FormatFloat('fmt', x)  FormatDateTime('fmt', d)  UpperCase  LowerCase
//   Trim  Copy(s, from, count)  Length  Pos(sub, s)  IntToStr  FloatToStr  StrToFloat
//   DateToStr  Round(x [, decimals])  Abs  Trunc
//
// Values are QVariants holding nothing, QString, kit::Money (every number),
// QDate, QDateTime, QTime or bool. Numbers are fixed point, never double.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class Money;
}

namespace kit::report {

// Conversions and rules shared by the evaluator and the renderer.
namespace values {
// Integers, doubles and numeric QVariants become Money; byte arrays text.
QVariant normalize(const QVariant &v);
bool isNumber(const QVariant &v);
// Numbers, and text read as the user writes it ("1234,5", "1.234,50", "12.5"). Null is 0.
kit::Money toNumber(const QVariant &v, bool *ok = nullptr);
// The plain display: numbers with a decimal comma and no trailing zeros,
// dates dd.MM.yyyy, times hh:mm:ss, booleans True/False, null as nothing.
QString toText(const QVariant &v);
bool toBool(const QVariant &v);
// <0, 0, >0; numbers (and numeric text against a number) by value, dates by
// date, everything else as text.
int compare(const QVariant &a, const QVariant &b);
} // namespace values

// What an expression reads while it is evaluated; the renderer provides it.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant fieldValue(const QString &dataset, const QString &field) = 0;
    // Page#, TotalPages#, Line#, Date, Time, then the report's variables;
    // throws ReportError for a name that is neither.
    virtual QVariant nameValue(const QString &name) = 0;
    virtual QVariant aggregateValue(int slot) = 0;
};

// An aggregate function call found in an expression; the renderer decides
// which rows feed it and gives it a slot.
struct AggregateCall {
    enum class Function { Sum, Count, Min, Max, Avg };
    Function function = Function::Sum;
    QString band;        // the data band named as second argument (COUNT: first), or empty
    int flags = 0;       // 2: running total (never reset)
    int slot = -1;
    // Evaluates the first argument for the current row (COUNT: null).
    std::function<QVariant(EvalContext &)> argument;
};

class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Throws ReportError ("İfade hatası ...") naming the expression and the fault.
    static Expression parse(const QString &text);

    bool isNull() const { return !m_root; }
    QString text() const { return m_text; }
    QVariant evaluate(EvalContext &ctx) const;   // a null expression gives null
    std::vector<AggregateCall *> aggregates() const;
    bool usesTotalPages() const { return m_usesTotalPages; }

    struct Node;

private:
    std::shared_ptr<Node> m_root;
    QString m_text;
    bool m_usesTotalPages = false;
    std::vector<std::shared_ptr<AggregateCall>> m_aggregates;
};

// The text of a memo: literal parts and [expression] parts.
class TextTemplate {
public:
    struct Part {
        QString literal;
        std::shared_ptr<Expression> expression;   // set for [ ] parts
    };
    // Throws ReportError for an expression that does not parse or a [ without ].
    static TextTemplate parse(const QString &text);
    static TextTemplate literal(const QString &text);

    std::vector<Part> parts;
    bool isSingleExpression() const { return parts.size() == 1 && parts.front().expression; }
    bool hasExpressions() const;
};

} // namespace kit::report
