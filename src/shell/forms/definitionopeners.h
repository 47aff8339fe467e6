#pragma once

// Registers the main-menu openers of the pick-list forms, the branch card and
// list, the province form, the site list and the company form.
void registerDefinitionOpeners();

// Enables the main menu's "Şube Listesi" exactly when branches exist.
void updateBranchListItem();
