// The budget's sums: totals, the difference where money was spent, each category and who paid.
import type { ProjectMember } from '../../cloud/types';
import { amountOf } from './money';
import { BUDGET_CATEGORIES, type BudgetCategory, type BudgetItem } from './records';

export interface BudgetSums {
    planned: number;
    actual: number;
}

export interface CategorySection extends BudgetSums {
    category: BudgetCategory;
    items: BudgetItem[];
}

export interface Payer {
    member: ProjectMember;
    paid: number;
}

function sums(items: BudgetItem[]): BudgetSums {
    return {
        planned: items.reduce((sum, item) => sum + amountOf(item.planned_amount), 0),
        actual: items.reduce((sum, item) => sum + amountOf(item.actual_amount), 0),
    };
}

export function budgetTotals(items: BudgetItem[]): BudgetSums & { difference: number } {
    // Only items already paid say whether the plan holds: an unpaid item is not a saving.
    const difference = items
        .filter((item) => item.actual_amount !== null && item.actual_amount !== undefined)
        .reduce((sum, item) => sum + amountOf(item.actual_amount) - amountOf(item.planned_amount), 0);
    return { ...sums(items), difference };
}

/** One section per category that has items, in the categories' order. */
export function categorySections(items: BudgetItem[]): CategorySection[] {
    return BUDGET_CATEGORIES.map((category) => {
        const inCategory = items.filter((item) => item.category === category);
        return { category, items: inCategory, ...sums(inCategory) };
    }).filter((section) => section.items.length > 0);
}

/** Members who paid something, in the members' order, with what they paid. */
export function payers(items: BudgetItem[], members: ProjectMember[]): Payer[] {
    return members
        .map((member) => ({
            member,
            paid: items
                .filter((item) => item.paid_by === member.user_id)
                .reduce((sum, item) => sum + amountOf(item.actual_amount), 0),
        }))
        .filter((payer) => payer.paid > 0);
}
