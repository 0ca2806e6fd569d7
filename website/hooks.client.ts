import type { HandleClientError } from '@sveltejs/kit';

// Errors of the router and of page loads inside the document go to the console; the page shows the
// error page with the status.
export const handleError: HandleClientError = ({ error, status, message }) => {
    console.error(error);
    return { message: status === 404 ? 'Not Found' : message };
};
