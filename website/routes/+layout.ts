// Every page is written ahead of time; addresses end without a slash ("/ca/help" → ca/help.html).
export const prerender = true;
export const trailingSlash = 'never';
