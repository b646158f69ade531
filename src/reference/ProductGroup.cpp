#include "reference/ProductGroup.h"

#include "data/CharacterCut.h"

namespace {

struct GroupKey
{
    const char *key;
    const char *group;
};

// In this order: a later match overrides an earlier one, so a family's longest key wins. The
// "Z" of "ПРZ" and the "L" of "КР АL" are Latin letters.
constexpr GroupKey GroupTable[] = {
    {"ПЛ", "Платик"},
    {"КР", "Кронштейны оцинкованные"},
    {"ПП", "Паранитовые прокладки"},
    {"М2", "М2"},
    {"ПР", "Профиль основной"},
    {"ПРН", "Профиль Н-обр."},
    {"ПРГ", "Профиль ГО"},
    {"ПРZ", "Профиль Z-обр."},
    {"САМ", "Саморезы"},
    {"МДФ", "МДФ скобы"},
    {"УДЛ", "Удленитель"},
    {"КЛОЦ", "Кляммеры оцинкованные"},
    {"С1КЛ", "Кляммеры поворотные"},
    {"С2КЛ", "Кляммеры дистанционные"},
    {"С3КЛ", "Кляммеры концевые"},
    {"ПДГВ", "Профильи декоративн. горизонт.вертик."},
    {"ПРД У", "Профили дек. угловые"},
    {"ПРД В", "Профили дек. вертикальные"},
    {"ПРД Г", "Профили дек. горизонтальные"},
    {"КЛ430", "Кляммеры нерж., 430"},
    {"КР АL", "Кронштейны аллюминиевые"},
    {"КЛ1304", "Кляммеры нерж., 12Х18"},
};

constexpr qsizetype FallbackLength = 3;

}  // namespace

QString productGroup(const QString &marka)
{
    QString group;
    for (const GroupKey &row : GroupTable) {
        const QString key = QString::fromUtf8(row.key);
        if (marka.left(key.size()).toUpper() == key)
            group = QString::fromUtf8(row.group);
    }
    return group.isEmpty() ? cutBetweenCharacters(marka, FallbackLength) : group;
}
