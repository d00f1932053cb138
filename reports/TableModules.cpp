/*
 * Turns a table id into a new, empty data module of that table's own class. It is the one place
 * where a table's module is created, and the caller owns the result.
 */
#include "reports/TableModules.h"

#include "reports/TdmQuadro1.h"
#include "reports/TdmQuadro2.h"
#include "reports/TdmQuadro3.h"
#include "reports/TdmQuadro4.h"
#include "reports/TdmQuadro5.h"
#include "reports/TdmQuadro51.h"
#include "reports/TdmQuadro6.h"
#include "reports/TdmQuadro7.h"
#include "reports/TdmQuadro8.h"
#include "reports/TdmQuadro9.h"

namespace tesmira {

std::unique_ptr<TdmTable> createTableModule(TableId table) {
    // Each listed case returns a module. Table 7 gets a module here even though the table list
    // never offers it.
    switch (table) {
    case TableId::Q1:
        return std::make_unique<TdmQuadro1>();
    case TableId::Q2:
        return std::make_unique<TdmQuadro2>();
    case TableId::Q3:
        return std::make_unique<TdmQuadro3>();
    case TableId::Q4:
        return std::make_unique<TdmQuadro4>();
    case TableId::Q5:
        return std::make_unique<TdmQuadro5>();
    case TableId::Q51:
        return std::make_unique<TdmQuadro51>();
    case TableId::Q6:
        return std::make_unique<TdmQuadro6>();
    case TableId::Q7:
        return std::make_unique<TdmQuadro7>();
    case TableId::Q8:
        return std::make_unique<TdmQuadro8>();
    case TableId::Q9:
        return std::make_unique<TdmQuadro9>();
    }
    // Reached only for an id outside the listed cases. printTable turns this null into
    // std::invalid_argument rather than DbError.
    return nullptr;
}

} // namespace tesmira
