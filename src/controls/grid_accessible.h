// What accessibility tools see of a TStringGridEx: a table whose cells are laid out as Qt lays
// out a table view's (a corner, the column headers, then per row a row header and the cells), so
// the view's own focus and selection events name the right cells. Unlike Qt's table, a cell of
// the check column is a check box, named by the row's first other column, whose Toggle acts as a
// click in the box.
#pragma once

// Installs the factory that gives every TStringGridEx this table; later calls do nothing.
void InstallGridAccessibility();
